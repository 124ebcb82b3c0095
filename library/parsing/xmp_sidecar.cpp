#include "parsing/xmp_sidecar.h"

#include <vector>

#include "parsing/metadata_limits.h"

namespace vkb {

namespace {

constexpr const char* kExtensions[] = {".xmp", ".XMP"};

// The sidecar paths in the order editors' conventions rank them: the whole
// name first, so that photo.cr2 and photo.jpg can each have their own.
std::vector<std::string> SidecarPaths(const std::string& path) {
    std::vector<std::string> paths;
    for (const char* extension : kExtensions) paths.push_back(path + extension);
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        for (const char* extension : kExtensions) paths.push_back(path.substr(0, dot) + extension);
    return paths;
}

}  // namespace

std::string ReadXmpSidecar(SourceFile& file, const std::string& path, DirectoryVisitor& visitor) {
    if (!visitor.WantsMetadata()) return {};
    for (const std::string& candidate : SidecarPaths(path)) {
        // Open refuses what is not a regular file (a folder, a FIFO, a
        // device) without waiting on it.
        if (!file.Open(candidate)) continue;
        std::vector<uint8_t> bytes;
        const uint64_t size = file.Size();
        const bool fits = size > 0 && size <= limits::kMaxMetadataBlockBytes;
        if (fits) {
            bytes.resize(static_cast<size_t>(size));
            bytes.resize(file.ReadAt(0, bytes));
        }
        const bool failed = file.Failed();
        file.Close();
        // A sidecar that is there but cannot be used is still the photo's:
        // the names behind it are not looked at.
        if (!fits || failed || bytes.size() != size) return {};
        MetadataBlock block;
        block.format = MetadataFormat::kXmp;
        block.origin = MetadataOrigin::kSidecar;
        block.bytes = bytes;
        visitor.OnMetadataBlock(block);
        return candidate;
    }
    return {};
}

}  // namespace vkb

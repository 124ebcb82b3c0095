/*
 * Finds a file's four version numbers by trying three formats in turn: a language module header,
 * then ELF, then PE. The first reader that returns numbers wins, and the path and in-memory entry
 * points run the same sequence.
 */
#include "platform/version_info.h"

#include <algorithm>

#include "platform/bounded_reader.h"
#include "platform/elf_version.h"
#include "platform/module_format.h"
#include "platform/pe_version.h"
#include "platform/source_file.h"

namespace vkb {

namespace {

// Our modules carry their numbers in the header; a header that claims
// another size than the file has is not one of ours.
std::optional<VersionNumbers> ReadModuleVersion(FileImage& image) {
    namespace mf = module_format;
    const auto header = image.Read(0, mf::kHeaderSize);
    if (!header || !std::equal(mf::kMagic.begin(), mf::kMagic.end(), header->begin())) return std::nullopt;
    const BoundedReader h(*header);
    // The field reads are dereferenced unchecked, so their offsets must lie inside the header
    // bytes read above.
    if (*h.U32At(mf::kFileSizeAt) != image.Size()) return std::nullopt;
    VersionNumbers version{};
    // Four adjacent 16-bit fields, at kFileVersionAt plus 0, 2, 4 and 6.
    for (size_t i = 0; i < 4; ++i) version[i] = *h.U16At(mf::kFileVersionAt + 2 * i);
    return version;
}

std::optional<VersionNumbers> ReadVersion(FileImage& image) {
    if (auto v = ReadModuleVersion(image)) return v;
    if (auto v = ReadElfVersion(image)) return v;
    return ReadPeVersion(image);
}

}  // namespace

std::optional<VersionNumbers> ReadFileVersion(const std::string& path) {
    SourceFile file;
    if (!file.Open(path)) return std::nullopt;
    OpenedImage image(file);
    return ReadVersion(image);
}

std::optional<VersionNumbers> ReadVersionFromBytes(std::span<const uint8_t> file) {
    MemoryImage image(file);
    return ReadVersion(image);
}

}  // namespace vkb

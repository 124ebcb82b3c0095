#include "parsing/open_source.h"

#include "parsing/container_detect.h"
#include "parsing/container_source.h"
#include "parsing/file_signature.h"
#include "parsing/heif_transforms.h"
#include "parsing/metadata_blocks.h"
#include "parsing/quicktime_source.h"

namespace vkb {

namespace {

// One Open of a file already opened: its container told by its signature,
// its Exif found by that container's reader and walked. What the file is
// lands in `facts`; a file no reader finds Exif in is named by its
// signature alone.
int32_t ReadSource(SourceFile& file, ValueArray& values, DirectoryVisitor& visitor, EntryStore& staging,
                   SourceFacts& facts) {
    facts.read = true;
    facts.kind = FileKind::kUnknown;
    const Container container = DetectContainer(file);
    ExifLocation location = FindContainerExif(file, container, facts);
    if (location.result == VKB_E_NOT_EXIF && container == Container::kNone) {
        facts.kind = SignatureKind(file);
        // Only a file that shows itself a JPEG can be a JPEG cut short.
        facts.cut &= facts.kind == FileKind::kJpeg;
    }
    visitor.OnFileKind(facts.kind);
    // Before the walk, which serves the Exif's chunk alone from here on.
    FindContainerMetadata(file, container, facts.kind, visitor);
    if (IsVideo(container) && visitor.WantsMetadata()) ReadQuickTime(file, visitor);
    if ((container == Container::kHeif || container == Container::kAvif) && location.result == 1 &&
        visitor.WantsMetadata())
        ReadHeifTransforms(file, visitor);
    return WalkContainerExif(file, std::move(location), values, visitor, staging);
}

// Runs `read` and closes `file` again, however it ends.
template <typename Read>
int32_t ReadAndClose(SourceFile& file, Read read) {
    int32_t result;
    try {
        result = read();
    } catch (...) {
        file.Close();
        throw;
    }
    file.Close();
    return result;
}

}  // namespace

int32_t OpenSource(SourceFile& file, ValueArray& values, const std::string& path, DirectoryVisitor& visitor,
                   EntryStore& staging, SourceFacts* facts) {
    SourceFacts local;
    SourceFacts& learned = facts != nullptr ? *facts : local;
    learned = SourceFacts{};
    if (!file.Open(path)) {
        learned.openError = file.OpenError();
        return -1;
    }
    return ReadAndClose(file, [&] { return ReadSource(file, values, visitor, staging, learned); });
}

int32_t OpenMemorySource(SourceFile& file, ValueArray& values, std::span<const uint8_t> bytes,
                         DirectoryVisitor& visitor, EntryStore& staging, SourceFacts* facts) {
    SourceFacts local;
    SourceFacts& learned = facts != nullptr ? *facts : local;
    learned = SourceFacts{};
    file.OpenView(bytes);
    return ReadAndClose(file, [&] { return ReadSource(file, values, visitor, staging, learned); });
}

}  // namespace vkb

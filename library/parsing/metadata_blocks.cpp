#include "parsing/metadata_blocks.h"

#include <vector>

#include "parsing/metadata_finders.h"
#include "parsing/metadata_limits.h"

namespace vkb {

void HandBlock(DirectoryVisitor& visitor, MetadataFormat format, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    MetadataBlock block;
    block.format = format;
    block.origin = MetadataOrigin::kFile;
    block.bytes = bytes;
    visitor.OnMetadataBlock(block);
}

bool HandFileBlock(SourceFile& file, uint64_t position, uint64_t size, MetadataFormat format,
                   DirectoryVisitor& visitor) {
    if (size == 0 || size > limits::kMaxMetadataBlockBytes || position > file.Size() ||
        size > file.Size() - position)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (file.ReadAt(position, bytes) != bytes.size()) return false;
    HandBlock(visitor, format, bytes);
    return true;
}

void FindContainerMetadata(SourceFile& file, Container container, FileKind kind, DirectoryVisitor& visitor) {
    if (!visitor.WantsMetadata() || file.Failed()) return;
    // Its own budget: the Exif reader's boxes do not count against it, and
    // a file that spent them there still has its metadata looked for.
    BoxBudget budget;
    switch (container) {
        case Container::kHeif:
        case Container::kAvif:
            return FindHeifMetadata(file, budget, visitor);
        case Container::kCr3:
            return FindCr3Metadata(file, budget, visitor);
        case Container::kPng:
            return FindPngMetadata(file, visitor);
        case Container::kWebp:
            return FindWebpMetadata(file, visitor);
        case Container::kJxl:
            return FindJxlMetadata(file, budget, visitor);
        case Container::kJxlCodestream:  // a bare codestream has no place for metadata
            return;
        case Container::kMp4:
        case Container::kMov:  // a video's XMP is the QuickTime reader's
            return;
        case Container::kNone:
            break;
    }
    switch (kind) {
        case FileKind::kJpeg:
            return FindJpegMetadata(file, visitor);
        case FileKind::kTiff:
        case FileKind::kOrf:
        case FileKind::kRw2:
        case FileKind::kCr2:
            return FindTiffMetadata(file, visitor);
        default:
            return;
    }
}

}  // namespace vkb

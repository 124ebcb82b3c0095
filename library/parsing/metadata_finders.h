#pragma once

// The finder of each container's metadata blocks (metadata_blocks.h calls
// the one of the file's container), and what they share.

#include <cstdint>
#include <span>

#include "parsing/directory_walk.h"
#include "parsing/iso_bmff.h"
#include "parsing/metadata_entry.h"
#include "platform/source_file.h"

namespace vkb {

void FindJpegMetadata(SourceFile& file, DirectoryVisitor& visitor);
// A file that is itself a TIFF structure: IFD0's metadata tags.
void FindTiffMetadata(SourceFile& file, DirectoryVisitor& visitor);
void FindPngMetadata(SourceFile& file, DirectoryVisitor& visitor);
void FindWebpMetadata(SourceFile& file, DirectoryVisitor& visitor);
void FindJxlMetadata(SourceFile& file, BoxBudget& budget, DirectoryVisitor& visitor);
void FindCr3Metadata(SourceFile& file, BoxBudget& budget, DirectoryVisitor& visitor);
void FindHeifMetadata(SourceFile& file, BoxBudget& budget, DirectoryVisitor& visitor);

// Hands `bytes` as one block of the file itself.
void HandBlock(DirectoryVisitor& visitor, MetadataFormat format, std::span<const uint8_t> bytes);
// Hands the `size` bytes at `position`, read whole: nothing when they are
// more than limits::kMaxMetadataBlockBytes or the file holds fewer.
// Whether they were handed.
bool HandFileBlock(SourceFile& file, uint64_t position, uint64_t size, MetadataFormat format,
                   DirectoryVisitor& visitor);

}  // namespace vkb

#pragma once

// How a HEIF or AVIF file turns its primary image for display: the image
// rotation ('irot') and mirroring ('imir') properties associated with the
// primary item, in the order of their association, which is the order they
// apply in. Handed to the visitor as entries of the metadata directory
// kIfdHeifProperties, so that the summary can give an orientation where
// the Exif has none (phones write the turn there, not in the Exif).

#include "parsing/directory_walk.h"
#include "parsing/iso_bmff.h"
#include "platform/source_file.h"

namespace vkb {

// At most this many transforms are handed on; real files have one or two.
inline constexpr uint32_t kMaxHeifTransforms = 8;

// Reads the top-level 'meta' box of `file` (the whole file is served) and
// hands each transform of the primary item to `visitor`:
//   key "irot": 1 BYTE, the anticlockwise turn in quarter turns (0 to 3);
//   key "imir": 1 BYTE, the mirror's axis (0 vertical: left and right
//   change places; 1 horizontal: top and bottom).
// A file without them, or whose boxes cannot be read, gives nothing.
void ReadHeifTransforms(SourceFile& file, DirectoryVisitor& visitor);

}  // namespace vkb

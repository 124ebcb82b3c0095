#pragma once

#include "parsing/exif_location.h"
#include "parsing/iso_bmff.h"
#include "platform/source_file.h"

namespace vkb {

// The Exif of a HEIF or AVIF file: the item of type 'Exif' that the 'meta'
// box's item information ('iinf') names, its bytes where the item location
// box ('iloc') puts them, in the file (construction method 0) or in the
// 'idat' box (method 1). The payload is offset-prefixed (exif_payload.h).
// An item of one extent is walked where it lies; one of several extents is
// gathered into memory, at most limits::kMaxPayloadBytes. -103 when the
// file has no such item or its location cannot be read.
ExifLocation FindHeifExif(SourceFile& file, BoxBudget& budget);

}  // namespace vkb

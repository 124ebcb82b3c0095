#pragma once

#include "parsing/exif_location.h"
#include "parsing/iso_bmff.h"
#include "platform/source_file.h"

namespace vkb {

// The Exif of a JPEG XL container (its boxes follow the ISO base media
// layout, iso_bmff.h): the 'Exif' box, offset-prefixed as a HEIF item is
// (exif_payload.h), walked where it lies; or a 'brob' box whose first 4
// bytes name the type 'Exif' and whose rest is that box's content, Brotli
// compressed: decompressed into memory, at most limits::kMaxPayloadBytes.
// -103 when there is neither or the Brotli stream cannot be decompressed
// within that limit.
ExifLocation FindJxlExif(SourceFile& file, BoxBudget& budget);

}  // namespace vkb

#pragma once

#include "parsing/exif_location.h"
#include "platform/source_file.h"

namespace vkb {

// The Exif of a WebP file: the RIFF form's 'EXIF' chunk, a TIFF structure
// from its first data byte (or behind "Exif" and two zero bytes, which some
// writers keep). -103 when the file has none.
ExifLocation FindWebpExif(SourceFile& file);

}  // namespace vkb

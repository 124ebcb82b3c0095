#pragma once

#include "parsing/exif_location.h"
#include "parsing/iso_bmff.h"
#include "platform/source_file.h"

namespace vkb {

// The Exif of a CR3 file: inside the 'moov' box, Canon's 'uuid' box holds
// 'CMT1' (IFD0), 'CMT2' (the Exif directory), 'CMT3' (the maker note, not
// read) and 'CMT4' (the GPS directory), each a TIFF header and directory
// of its own whose offsets count from that header. They are placed in the
// order IFD0, Exif, GPS, whatever the order of the boxes. -103 when the
// file has none of them.
ExifLocation FindCr3Exif(SourceFile& file, BoxBudget& budget);

}  // namespace vkb

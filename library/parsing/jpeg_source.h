#pragma once

#include <cstdint>

#include "parsing/exif_location.h"
#include "platform/source_file.h"

namespace vkb {

// Where the TIFF structure of a JPEG file lies.
struct ExifSegment {
    int32_t result;  // 1 found, -103 not found
    uint64_t base;   // position of the TIFF header; 0 when not found
    // Not found, and the scan did not end where a JPEG's segments end (the
    // start of the image data or its end) but at the end of the file or a
    // byte that is no marker.
    bool cut = false;
    // Where the segment ends, as its length says: its TIFF structure is
    // read no further, whatever its offsets say.
    uint64_t end = UINT64_MAX;
};

// Scans the JPEG segments behind the two bytes of the start-of-image marker
// for the first APP1 segment whose identifier is "Exif" and two zero bytes;
// the scan ends, not found, at the start of the image data (SOS), at its end
// (EOI), at a byte that is no marker, or at the end of the file.
ExifSegment FindExifSegment(SourceFile& file);

// The Exif of a JPEG file: the TIFF structure of its Exif segment, walked
// where it lies. -103 when the scan finds none; `cut` then says whether the
// segments ended early.
ExifLocation FindJpegExif(SourceFile& file, bool& cut);

}  // namespace vkb

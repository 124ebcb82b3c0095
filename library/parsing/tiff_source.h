#pragma once

#include <cstdint>

#include "exif/byte_order.h"
#include "exif/file_kind.h"
#include "parsing/exif_location.h"
#include "platform/source_file.h"

namespace vkb {

struct TiffHeader {
    int32_t result;  // 2 valid, -1 short read, -102 not a TIFF header
    ByteOrder order;
    uint32_t firstOffset;  // host order
    uint16_t version = 0;  // host order: 42, or a raw format's own
};

// The version numbers a TIFF header may hold: 42 in an Exif payload; also
// those of the raw formats that are TIFF files under a version of their own,
// in a file that is itself the TIFF structure.
enum class TiffVersions : uint8_t { kExif, kRawFile };
bool IsTiffVersion(uint16_t version, TiffVersions versions);

// Reads the 8-byte TIFF header at `position`:
//   2 bytes "II" or "MM", 2 bytes the version, 4 bytes the first offset.
TiffHeader ReadTiffHeader(SourceFile& file, uint64_t position, TiffVersions versions = TiffVersions::kExif);

// The Exif of a TIFF file: the file itself, from the header at its start,
// which may carry a raw format's version. `kind` learns which TIFF it is:
// ORF and RW2 by their version, CR2 by the mark behind the header, any
// other FileKind::kTiff. -103 when the file does not start with a TIFF header.
ExifLocation FindTiffExif(SourceFile& file, FileKind& kind);

}  // namespace vkb

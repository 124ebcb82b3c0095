#pragma once

#include <cstdint>
#include <string>

#include "exif/byte_order.h"
#include "exif/entry_store.h"
#include "exif/value_array.h"
#include "parsing/directory_walk.h"
#include "platform/source_file.h"

namespace vkb {

// Where the TIFF structure of a JPEG file lies.
struct ExifSegment {
    int32_t result;  // 1 found, -103 not found
    uint64_t base;   // position of the TIFF header; 0 when not found
};

// Scans the JPEG segments behind the two bytes of the start-of-image marker
// for the first APP1 segment whose identifier is "Exif" and two zero bytes;
// the scan ends, not found, at the start of the image data (SOS), at its end
// (EOI), at a byte that is no marker, or at the end of the file.
ExifSegment FindExifSegment(SourceFile& file);

struct TiffHeader {
    int32_t result;  // 2 valid, -1 short read, -102 not a TIFF header
    ByteOrder order;
    uint32_t firstOffset;  // host order
};

// The version numbers a TIFF header may hold: 42 in an Exif payload; also
// those of the raw formats that are TIFF files under a version of their own,
// in a file that is itself the TIFF structure.
enum class TiffVersions : uint8_t { kExif, kRawFile };
bool IsTiffVersion(uint16_t version, TiffVersions versions);

// Reads the 8-byte TIFF header at `position`:
//   2 bytes "II" or "MM", 2 bytes the version, 4 bytes the first offset.
TiffHeader ReadTiffHeader(SourceFile& file, uint64_t position, TiffVersions versions = TiffVersions::kExif);

// Opens the file at `path` (UTF-8) with `file`, finds its TIFF structure and
// walks it into `staging`, converting each entry's values into `values`;
// the file is closed again before returning. Both are the caller's, kept
// from one Open to the next so that their buffers are allocated once.
// Returns the walk's result (0) or a negative result code.
int32_t OpenSource(SourceFile& file, ValueArray& values, const std::string& path, DirectoryVisitor& visitor,
                   EntryStore& staging);

}  // namespace vkb

#pragma once

// Thumbnail directories with uncompressed strips, in either byte order, with
// the knobs the hostile cases need.

#include <cstdint>
#include <optional>
#include <vector>

#include "tiff_builder.h"

namespace vkbtest {

inline constexpr uint16_t kTypeShort = 3, kTypeLong = 4, kTypeRational = 5, kTypeAscii = 2;

struct StripShape {
    uint32_t width = 4;
    uint32_t height = 2;
    uint16_t samples = 3;
    int strips = 1;
    uint16_t offsetsType = kTypeLong;              // SHORT, LONG, or a wrong type
    int offsetsCount = -1;                         // entries in StripOffsets; -1: one per strip
    int lengthsCount = -1;                         // entries in StripByteCounts; -1: one per strip
    bool description = false;                      // an ASCII ImageDescription (dropped)
    bool subfileType = false;                      // NewSubfileType (dropped)
    bool planarAfterJpeg = false;                  // Compression 6, then PlanarConfiguration 1
    bool inJpeg = true;                            // wrapped in a JPEG file, else a TIFF file
    bool truncateLastStrip = false;                // the file ends in the middle of the last strip
    bool allAtFirstStrip = false;                  // every offset names the first strip
    int extraShortEntries = 0;                     // private SHORT entries that fill the directory
    uint32_t bigShortCount = 0;                    // a private SHORT entry with this many values
    uint32_t paddingBytes = 0;                     // a blob that makes the file larger
    std::optional<std::vector<uint32_t>> offsets;  // raw offsets instead of the strips'
    std::optional<std::vector<uint32_t>> lengths;  // raw lengths instead of the strips'
};

struct StripFile {
    Bytes file;
    int sourceEntries = 0;  // entries of the thumbnail directory
    Bytes pixels;           // the image, strip after strip
    uint32_t stripLength = 0;
};

StripFile BuildStripFile(Order order, const StripShape& shape);

}  // namespace vkbtest

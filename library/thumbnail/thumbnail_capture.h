#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "exif/byte_order.h"
#include "exif/value_array.h"

namespace vkb {

// The rebuilt TIFF's header, directory and out-of-line values are assembled
// here, without allocation.
inline constexpr int32_t kTiffAreaSize = 65536;

// The working record of one Open's thumbnail: what the thumbnail directory
// has said so far, and the rebuilt TIFF file without its strips.
//
// The rebuilt file, every number in the source's byte order
// (w = entries written, s = entries of the source directory):
//   0        2 bytes  "II" or "MM"
//   2        2 bytes  42
//   4        4 bytes  8, the offset of the directory
//   8        2 bytes  w
//   10       12 x w   the entries taken over: tag, type, count, value or offset
//   10+12w   4 bytes  0, no further directory
//   14+12w   12(s-w)  zeros: the room of the entries that were dropped
//   14+12s   ...      out-of-line values, entry by entry, back to back
//   data end ...      the strips, back to back
struct ThumbnailCapture {
    bool active = false;
    ByteOrder order = ByteOrder::kLittle;
    uint32_t compression = 0;       // last Compression or PlanarConfiguration value
    std::vector<uint32_t> offsets;  // StripOffsets or JPEGInterchangeFormat
    uint16_t offsetsType = 0;       // SHORT, LONG or SLONG
    int32_t offsetsPosition = 0;    // where the first offset lies in the TIFF area
    std::vector<uint32_t> lengths;  // StripByteCounts or JPEGInterchangeFormatLength
    // Where the lists came from: a directory without StripOffsets whose
    // lengths came last from JPEGInterchangeFormatLength locates its image
    // by the JPEG tags alone, whatever its Compression says.
    bool sawStripOffsets = false;
    bool lengthsOfStream = false;
    // The image the directory declares, by its last ImageWidth, ImageLength,
    // SamplesPerPixel and first BitsPerSample (0: not said). A reader of the
    // rebuilt TIFF sizes its pixels by these, not by the strips.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t samples = 0;
    uint32_t bits = 0;
    // Only the header and the room of the directory are cleared when a
    // capture begins: the values after them are written back to back, and
    // nothing past the data end is ever used.
    std::array<uint8_t, kTiffAreaSize> tiffArea;
    int16_t entriesWritten = 0;
    int32_t nextEntryPosition = 0;
    int32_t dataEnd = 0;

    // Where the room of the source's entries ends (10 + 12 s): no entry is
    // written past it, whatever the walk hands in.
    int32_t entriesEnd = 0;
    // The directory or its values did not fit the area: the rebuilt TIFF
    // cannot be made, but the JPEG stream still can.
    bool areaOverflow = false;
};

// Starts the capture of a thumbnail directory of `entryCount` entries.
// With `activate` false the record is cleared and stays inactive.
void BeginThumbnailCapture(ThumbnailCapture& capture, bool activate, ByteOrder order, uint16_t entryCount);

// Takes over one entry of the thumbnail directory: SHORT, LONG and SLONG
// entries (but NewSubfileType and SubfileType) and RATIONAL and SRATIONAL
// entries are written into the TIFF area; the others are skipped. `values`
// are the entry's converted values, null when its value read gave nothing
// (an entry of count 0 is taken all the same). Returns 0, or -300 when a
// list of values cannot be held.
int32_t CaptureThumbnailEntry(ThumbnailCapture& capture, uint16_t tag, uint16_t type, uint32_t count,
                              const ValueArray* values);

// The bytes of the pixels the directory declares, at the least: width x
// height x samples x bits / 8, with the defaults of one sample of one bit;
// 0 when the width or the height is not said. Saturates at UINT64_MAX.
uint64_t DeclaredImageBytes(const ThumbnailCapture& capture);

// Finishing needs both lists.
inline bool ReadyToFinish(const ThumbnailCapture& capture) {
    return capture.active && !capture.offsets.empty() && !capture.lengths.empty();
}

// The thumbnail's kind as the directory declares it: the compression value,
// 1 for a TIFF rebuilt from strips. Callers tell the two forms apart by the
// kind that is stored; a directory that declares 1 but locates a JPEG
// stream with the JPEG tags alone hands out that stream as kind 6
// (FinishThumbnail looks at the stream's first bytes).
inline uint32_t ThumbnailKind(const ThumbnailCapture& capture) {
    return capture.compression;
}

// The directory says "uncompressed" but has no StripOffsets, and its image is
// located by JPEGInterchangeFormat and JPEGInterchangeFormatLength.
inline bool LocatesOnlyAStream(const ThumbnailCapture& capture) {
    return ThumbnailKind(capture) == 1 && !capture.sawStripOffsets && capture.lengthsOfStream;
}

}  // namespace vkb

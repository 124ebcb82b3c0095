#pragma once

// Opening files and fetching their thumbnail through the C interface, and
// reading the results back with libtiff and libjpeg.

#include <cstdint>
#include <string>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {

// Tags of the thumbnail directory.
inline constexpr uint16_t kImageWidth = 256, kImageLength = 257, kBitsPerSample = 258, kCompression = 259,
                          kPhotometric = 262, kImageDescription = 270, kStripOffsets = 273,
                          kSamplesPerPixel = 277, kRowsPerStrip = 278, kStripByteCounts = 279,
                          kXResolution = 282, kYResolution = 283, kPlanarConfiguration = 284,
                          kResolutionUnit = 296, kJpegFormat = 513, kJpegLength = 514;

struct Fetched {
    int32_t opened = 0;   // Open's result
    int32_t fetched = 0;  // GetThumbnail's result (size query, then copy)
    uint32_t kind = 0;
    Bytes bytes;
};

// Opens `path` with `options` and fetches the thumbnail, size first.
Fetched OpenAndFetch(const std::string& path, uint32_t options = VKB_CAPTURE_THUMBNAIL);

// The same for bytes written to a temporary file first.
Fetched OpenBytes(const std::string& name, const Bytes& file, uint32_t options = VKB_CAPTURE_THUMBNAIL);

std::u16string Utf16(const std::string& ascii);

// Numbers in a byte image, in the given order.
uint16_t Get16(Order order, const Bytes& bytes, size_t at);
uint32_t Get32(Order order, const Bytes& bytes, size_t at);

// A TIFF file as libtiff sees it: its first image and the bytes of its strips.
struct TiffImage {
    bool opened = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 0;
    Bytes pixels;  // the strips, decoded, back to back
};
TiffImage ReadWithLibtiff(const std::string& path);

// A JPEG stream as libjpeg decodes it.
struct JpegImage {
    bool decoded = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string error;
};
JpegImage DecodeWithLibjpeg(const Bytes& stream);

}  // namespace vkbtest

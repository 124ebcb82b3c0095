#pragma once

// What a thumbnail's bytes are, and the file name that follows from them:
// the name korbu and the viewer save a thumbnail under. The library's kind
// says how the thumbnail directory declared it; the bytes say what it is (a
// JPEG stream in a directory without a Compression entry is still a JPEG).

#include <cstdint>
#include <span>

namespace vkbclient {

enum class ImageFormat { kUnknown, kJpeg, kTiff };

// JPEG: FF D8 FF. TIFF: "II" 2A 00 or "MM" 00 2A.
ImageFormat FormatOfImage(std::span<const uint8_t> bytes);

// ".jpg" for JPEG bytes, ".tif" for TIFF bytes; for bytes that are neither,
// the kind decides: ".jpg" for kind 6 (JPEG), ".tif" for any other.
const char* ThumbnailExtension(uint32_t kind, std::span<const uint8_t> bytes);

}  // namespace vkbclient

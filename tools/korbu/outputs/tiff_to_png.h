#pragma once

// Browsers do not show TIFF images: a report page shows a thumbnail that
// the library rebuilt as TIFF through a PNG copy of it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/jpeg_frame.h"

namespace korbu {

// Thumbnails are small; one that claims more pixels than this is refused
// rather than decoded (4 bytes a pixel would be 64 MiB).
inline constexpr uint64_t kLargestConvertedPixels = 4096 * 4096;

struct PngImage {
    std::vector<uint8_t> bytes;  // a PNG file
    vkbclient::ImageSize size;
};

// The first image of a TIFF file, decoded with libtiff and written with
// libpng as 8-bit RGBA. nullopt and `error` when the TIFF cannot be read
// (libtiff's own words), is empty or larger than kLargestConvertedPixels.
std::optional<PngImage> TiffToPng(std::span<const uint8_t> tiff, std::string& error);

}  // namespace korbu

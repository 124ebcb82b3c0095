#pragma once

// The size of a JPEG image, as its frame header gives it: what a report page
// needs of a thumbnail that the library hands out as a JPEG stream.

#include <cstdint>
#include <optional>
#include <span>

namespace vkbclient {

struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Width and height from the first start-of-frame segment (SOF0 to SOF15, but
// not DHT, JPG or DAC, which share the marker range) of a stream that begins
// with SOI. Nothing when the stream ends, or reaches its scan, before a
// frame header, or when a segment is not a marker at all.
std::optional<ImageSize> JpegFrameSize(std::span<const uint8_t> stream);

}  // namespace vkbclient

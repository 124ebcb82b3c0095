#include "common/jpeg_frame.h"

#include "common/byte_order.h"

namespace vkbclient {

namespace {

// Markers, the byte after 0xFF.
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kDefineHuffmanTables = 0xC4;
constexpr uint8_t kJpegExtension = 0xC8;
constexpr uint8_t kDefineArithmeticConditioning = 0xCC;

bool IsFrameHeader(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != kDefineHuffmanTables && marker != kJpegExtension &&
           marker != kDefineArithmeticConditioning;
}

// Markers that stand alone, without a length: TEM and RST0 to RST7.
bool StandsAlone(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

std::optional<ImageSize> JpegFrameSize(std::span<const uint8_t> stream) {
    if (stream.size() < 2 || stream[0] != 0xFF || stream[1] != kStartOfImage) return std::nullopt;
    std::span<const uint8_t> rest = stream.subspan(2);
    while (rest.size() >= 2) {
        if (rest[0] != 0xFF) return std::nullopt;
        const uint8_t marker = rest[1];
        if (marker == 0xFF) {  // a fill byte before the marker
            rest = rest.subspan(1);
            continue;
        }
        if (marker == kStartOfScan || marker == kEndOfImage) return std::nullopt;
        if (StandsAlone(marker)) {
            rest = rest.subspan(2);
            continue;
        }
        // 2 bytes marker, 2 bytes length (itself included), then the
        // segment; a frame header's segment begins with 1 byte sample
        // precision, 2 bytes lines (the height) and 2 bytes samples per line
        // (the width), all big-endian.
        if (rest.size() < 4) return std::nullopt;
        if (IsFrameHeader(marker)) {
            if (rest.size() < 9) return std::nullopt;
            return ImageSize{Load16(ByteOrder::kBig, rest.subspan<7, 2>()),
                             Load16(ByteOrder::kBig, rest.subspan<5, 2>())};
        }
        const uint16_t length = Load16(ByteOrder::kBig, rest.subspan<2, 2>());
        if (length < 2 || length > rest.size() - 2) return std::nullopt;
        rest = rest.subspan(2 + length);
    }
    return std::nullopt;
}

}  // namespace vkbclient

/*
 * Picks a thumbnail's file extension from its leading bytes, falling back on the declared kind
 * when they match no known signature.
 */
#include "common/thumbnail_name.h"

#include "vkbcore.h"

namespace vkbclient {

ImageFormat FormatOfImage(std::span<const uint8_t> bytes) {
    // Each size test comes before the indexing, so an empty or short span ends as kUnknown.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::kJpeg;
    if (bytes.size() >= 4 && ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 0x2A && bytes[3] == 0x00) ||
                              (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0x00 && bytes[3] == 0x2A)))
        return ImageFormat::kTiff;
    return ImageFormat::kUnknown;
}

const char* ThumbnailExtension(uint32_t kind, std::span<const uint8_t> bytes) {
    switch (FormatOfImage(bytes)) {
        case ImageFormat::kJpeg:
            return ".jpg";
        case ImageFormat::kTiff:
            return ".tif";
        case ImageFormat::kUnknown:
            break;
    }
    // An empty span with kind 6 gets ".jpg" here.
    return kind == VKB_THUMBNAIL_JPEG ? ".jpg" : ".tif";
}

}  // namespace vkbclient

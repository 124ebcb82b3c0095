#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "exif/tiff_types.h"

namespace vkb {

// A text field of a caller's record: up to its NUL, or the whole field when
// it holds none; never read past the field's end.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// A count field clamped to what its record holds.
inline int32_t ClampCount(int32_t count, int32_t capacity) {
    return count < 0 ? 0 : (count > capacity ? capacity : count);
}

// The slot of a report request's kindNames for an entry's directory.
inline int KindIndex(uint32_t directoryId) {
    switch (directoryId) {
        case kIfdExif:
            return 1;
        case kIfdGps:
            return 2;
        case kIfdInteroperability:
            return 3;
        case kIfdThumbnail:
            return 4;
        default:  // IFD0 and anything else
            return 0;
    }
}

}  // namespace vkb

#pragma once

#include <cstdint>

#include "exif/byte_arena.h"
#include "exif/tiff_types.h"

namespace vkb {

// The texts and raw bytes an entry can hold, the limits of the record that
// callers receive: a 512-byte name field, a 65536-byte value field, and
// value bytes read 65535 at most into a 65536-byte raw field.
inline constexpr size_t kNameCapacity = 512;
inline constexpr size_t kValueCapacity = 65536;
inline constexpr size_t kRawReadLimit = 65535;

// One directory entry. Its texts and raw bytes are held by the store's arena
// at their real length; what a caller is handed is padded to the record's
// fields when copied out.
struct Entry {
    uint32_t kind = 0;  // IfdKind, set while a language module is loaded
    uint16_t tag = 0;   // host order, set while a language module is loaded

    // As stored in the file, in its byte order.
    uint16_t byteOrder = 0;
    uint16_t rawTag = 0;
    uint16_t rawType = 0;
    uint32_t rawCount = 0;

    TextView name;      // at most 511 bytes
    TextView value;     // at most 65535 bytes
    ByteView rawValue;  // at most 65535 bytes; the rest of the field is zero
};

}  // namespace vkb

#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "parsing/byte_arena.h"

namespace vkb {

// Which directory an entry came from: the tag numbers of the pointers that
// lead to the sub-directories, and 0 and 1 for the chain of image directories.
enum IfdKind : uint32_t {
    kIfdTiff = 0,                    // IFD0, reached through the TIFF header
    kIfdThumbnail = 1,               // IFD1, IFD0's next-directory link
    kIfdExif = 0x8769,               // ExifIFDPointer
    kIfdGps = 0x8825,                // GPSInfoIFDPointer
    kIfdInteroperability = 0xA005,   // InteroperabilityIFDPointer
};

inline bool IsPointerTag(uint16_t tag) {
    return tag == kIfdExif || tag == kIfdGps || tag == kIfdInteroperability;
}

// TIFF field types.
enum TiffType : uint16_t {
    kTypeByte = 1,
    kTypeAscii = 2,
    kTypeShort = 3,
    kTypeLong = 4,
    kTypeRational = 5,
    kTypeSByte = 6,
    kTypeUndefined = 7,
    kTypeSShort = 8,
    kTypeSLong = 9,
    kTypeSRational = 10,
    kTypeFloat = 11,
    kTypeDouble = 12,
};

// Element size by type code for the raw copy. Codes past 12 are unknown:
// their values are never read, so they copy nothing.
inline constexpr uint32_t kTypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

inline uint32_t TypeSize(uint32_t type) { return type < std::size(kTypeSizes) ? kTypeSizes[type] : 0; }

// The texts and raw bytes an entry can hold, the limits of the record that
// callers receive: a 512-byte name field, a 65536-byte value field, and
// value bytes read 65535 at most into a 65536-byte raw field.
inline constexpr size_t kNameCapacity = 512;
inline constexpr size_t kValueCapacity = 65536;
inline constexpr size_t kRawCapacity = 65536;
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

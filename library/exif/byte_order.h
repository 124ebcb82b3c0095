#pragma once

#include <cstdint>
#include <cstring>

namespace vkb {

// The two byte-order marks of a TIFF header, as the 16-bit value of the two
// bytes read in either order ("II" and "MM" are palindromes).
enum class ByteOrder : uint16_t {
    kLittle = 0x4949,  // "II"
    kBig = 0x4D4D,     // "MM"
};

inline bool IsByteOrderMark(uint16_t mark) {
    return mark == static_cast<uint16_t>(ByteOrder::kLittle) ||
           mark == static_cast<uint16_t>(ByteOrder::kBig);
}

// Reverses n bytes in place (n is 2 or 4 in the walk).
inline void ReverseBytes(int n, uint8_t* bytes) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        uint8_t t = bytes[i];
        bytes[i] = bytes[j];
        bytes[j] = t;
    }
}

// Numbers of the TIFF structure in the file's order, turned into host order
// in this one place (the host is little-endian x86-64).
inline uint16_t Load16(ByteOrder order, const uint8_t* p) {
    return order == ByteOrder::kBig ? static_cast<uint16_t>(p[0] << 8 | p[1])
                                    : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

inline uint32_t Load32(ByteOrder order, const uint8_t* p) {
    return order == ByteOrder::kBig
               ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
               : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

inline void Store16(ByteOrder order, uint8_t* p, uint16_t v) {
    if (order == ByteOrder::kBig) {
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
    } else {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
}

inline void Store32(ByteOrder order, uint8_t* p, uint32_t v) {
    if (order == ByteOrder::kBig) {
        p[0] = static_cast<uint8_t>(v >> 24);
        p[1] = static_cast<uint8_t>(v >> 16);
        p[2] = static_cast<uint8_t>(v >> 8);
        p[3] = static_cast<uint8_t>(v);
    } else {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
}

// The 16-bit value of two bytes as they lie in memory on this host, the way
// a raw field keeps a number "as stored".
inline uint16_t AsStored16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline uint32_t AsStored32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace vkb

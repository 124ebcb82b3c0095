#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "platform/bounded_reader.h"
#include "platform/endian.h"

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

inline Endian EndianOf(ByteOrder order) {
    return order == ByteOrder::kBig ? Endian::kBig : Endian::kLittle;
}

// A bounded reader over bytes of a TIFF structure, in the file's order.
inline BoundedReader TiffReader(std::span<const uint8_t> bytes, ByteOrder order) {
    return BoundedReader(bytes, EndianOf(order));
}

// Numbers of a field whose width the span fixes (an entry's 4-byte value
// field holding an offset, say), in the file's order.
inline uint16_t Load16(ByteOrder order, std::span<const uint8_t, 2> bytes) {
    return Decode<uint16_t>(bytes, EndianOf(order));
}
inline uint32_t Load32(ByteOrder order, std::span<const uint8_t, 4> bytes) {
    return Decode<uint32_t>(bytes, EndianOf(order));
}

// Numbers written into a TIFF structure in its order (the rebuilt
// thumbnail), at places whose room the writer has counted.
inline void Store16(ByteOrder order, uint8_t* p, uint16_t v) {
    Encode<uint16_t>(v, std::span<uint8_t, 2>(p, 2), EndianOf(order));
}
inline void Store32(ByteOrder order, uint8_t* p, uint32_t v) {
    Encode<uint32_t>(v, std::span<uint8_t, 4>(p, 4), EndianOf(order));
}

// The 16-bit value of two bytes as they lie in memory on this host, the way
// a raw field keeps a number "as stored".
inline uint16_t AsStored16(std::span<const uint8_t, 2> bytes) {
    uint16_t v;
    std::memcpy(&v, bytes.data(), 2);
    return v;
}
inline uint32_t AsStored32(std::span<const uint8_t, 4> bytes) {
    uint32_t v;
    std::memcpy(&v, bytes.data(), 4);
    return v;
}

// A number kept as stored (AsStored16, AsStored32) in host order, given the
// byte-order mark of the file it came from.
inline uint16_t StoredToHost16(uint16_t stored, uint16_t mark) {
    uint8_t bytes[2];
    std::memcpy(bytes, &stored, 2);
    return Decode<uint16_t>(bytes, EndianOf(static_cast<ByteOrder>(mark)));
}
inline uint32_t StoredToHost32(uint32_t stored, uint16_t mark) {
    uint8_t bytes[4];
    std::memcpy(bytes, &stored, 4);
    return Decode<uint32_t>(bytes, EndianOf(static_cast<ByteOrder>(mark)));
}

}  // namespace vkb

#pragma once

// Numbers in the byte order of a photograph's file. The library hands raw
// entries over as the file stores them: this is the one place where korbu
// and the viewer turn such bytes into numbers.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vkbcore.h"

namespace vkbclient {

enum class ByteOrder { kLittle, kBig };

// The order a raw-mode record names in its first field: 0x4D4D ("MM") is
// big-endian, 0x4949 ("II") little-endian.
constexpr ByteOrder OrderOfMark(uint16_t mark) {
    return mark == VKB_BYTE_ORDER_MM ? ByteOrder::kBig : ByteOrder::kLittle;
}

// The unsigned number that the 1 to 4 bytes of `bytes` hold in `order`.
constexpr uint32_t LoadUnsigned(ByteOrder order, std::span<const uint8_t> bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) {
        const size_t significance = order == ByteOrder::kBig ? bytes.size() - 1 - i : i;
        value |= uint32_t{bytes[i]} << (8 * significance);
    }
    return value;
}

// The unsigned number that the 8 bytes of `bytes` hold in `order`.
constexpr uint64_t Load64(ByteOrder order, std::span<const uint8_t, 8> bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
        const size_t significance = order == ByteOrder::kBig ? 7 - i : i;
        value |= uint64_t{bytes[i]} << (8 * significance);
    }
    return value;
}

constexpr uint16_t Load16(ByteOrder order, std::span<const uint8_t, 2> bytes) {
    return static_cast<uint16_t>(LoadUnsigned(order, bytes));
}

// A field of a record that holds the file's bytes as they were (the tag,
// type and count of a raw-mode record): the number those bytes mean.
template <typename Field>
constexpr Field FieldValue(ByteOrder order, Field asStored) {
    static_assert(sizeof(Field) == 2 || sizeof(Field) == 4);
    const auto bytes = std::bit_cast<std::array<uint8_t, sizeof(Field)>>(asStored);
    return static_cast<Field>(LoadUnsigned(order, bytes));
}

}  // namespace vkbclient

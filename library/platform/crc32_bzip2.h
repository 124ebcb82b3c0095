#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vkb {

// CRC-32/BZIP2: polynomial 0x04C11DB7, initial value 0xFFFFFFFF, no
// reflection, final inversion. The check value of "123456789" is 0xFC891918.

// Entry i of the table: i in the top byte, shifted out eight times.
constexpr uint32_t Crc32TableEntry(uint32_t i) {
    uint32_t c = i << 24;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    return c;
}

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) table[i] = Crc32TableEntry(i);
    return table;
}

// Feeds `bytes` in order to a running crc (start with 0xFFFFFFFF, invert at
// the end).
constexpr uint32_t Crc32Update(const std::array<uint32_t, 256>& table, uint32_t crc,
                               std::span<const uint8_t> bytes) {
    for (const uint8_t b : bytes) crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    return crc;
}

inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

// The CRC of a whole byte image.
constexpr uint32_t Crc32Bzip2(std::span<const uint8_t> bytes) {
    return ~Crc32Update(kCrc32Table, 0xFFFFFFFFu, bytes);
}

}  // namespace vkb

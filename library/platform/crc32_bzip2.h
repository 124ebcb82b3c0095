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

// Tables for eight bytes at a time: entry i of table k is the crc of byte i
// followed by k zero bytes, so that one step folds eight bytes with eight
// independent lookups instead of a chain of eight.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrc32SliceTables() {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    tables[0] = MakeCrc32Table();
    for (size_t k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] << 8) ^ tables[0][tables[k - 1][i] >> 24];
    return tables;
}

inline constexpr std::array<std::array<uint32_t, 256>, 8> kCrc32SliceTables = MakeCrc32SliceTables();

// Crc32Update with eight bytes a step, the same result; for whole files
// (every module is checked whole when it is loaded).
inline uint32_t Crc32UpdateSliced(uint32_t crc, std::span<const uint8_t> bytes) {
    const auto& t = kCrc32SliceTables;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t one = crc ^ (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
        crc = t[7][one >> 24] ^ t[6][(one >> 16) & 0xFF] ^ t[5][(one >> 8) & 0xFF] ^ t[4][one & 0xFF] ^
              t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    return Crc32Update(t[0], crc, {p, n});
}

// The CRC of a whole byte image.
inline uint32_t Crc32Bzip2(std::span<const uint8_t> bytes) {
    return ~Crc32UpdateSliced(0xFFFFFFFFu, bytes);
}

}  // namespace vkb

#pragma once

// Photoshop's image resources, kept in a JPEG's APP13 segments and in a
// TIFF's tag 34377, one after the other:
//
//   "8BIM"       4 bytes
//   id           2 bytes big-endian (0x0404: IPTC IIM datasets)
//   name         Pascal string: 1 byte length, the characters, a pad byte
//                when length byte and characters are odd in all
//   size         4 bytes big-endian, of the data
//   data         size bytes, a pad byte when size is odd

#include <cstdint>
#include <optional>
#include <span>

namespace vkb {

inline constexpr uint16_t kIptcResourceId = 0x0404;

// The data of the first resource `id` in `resources`. The walk stops at the
// first resource that is not whole or not marked "8BIM".
std::optional<std::span<const uint8_t>> FindImageResource(std::span<const uint8_t> resources, uint16_t id);

}  // namespace vkb

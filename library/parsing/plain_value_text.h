#pragma once

// The value texts of entries read outside the Exif directories, where no
// tag rule applies: a maker note's entries, a SubIFD's. Plain renderings
// only: an ASCII value as its text, numbers as decimal lists, UNDEFINED as
// the hexadecimal list the Exif MakerNote entry's value text is.

#include <cstdint>
#include <span>
#include <string>

#include "exif/byte_order.h"

namespace vkb {

// Writes into `out` (emptied first) the text of `count` values of TIFF type
// `type`, in `order`, of which `raw` holds the bytes read: only whole
// elements are written. The text stops before kValueCapacity bytes.
void PlainValueText(uint16_t type, uint32_t count, ByteOrder order, std::span<const uint8_t> raw,
                    std::string& out);

}  // namespace vkb

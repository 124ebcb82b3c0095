#pragma once

// Raw entries as NextEntry's raw mode hands them over, and their value text:
// the listing korbu's --raw and the viewer's raw mode show alike.

#include <cstdint>
#include <span>
#include <string>

#include "common/byte_order.h"
#include "vkbcore.h"

namespace vkbclient {

// A raw entry with tag, type and count turned into numbers.
struct RawEntry {
    ByteOrder order = ByteOrder::kLittle;  // of the file, and so of `data`
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::span<const uint8_t> data;  // the value bytes delivered
};

// The entry of a raw-mode record: tag, type and count read in the file's
// byte order, and the bytes of `valueArea` the library delivered for it (the
// rest of the area is left from earlier entries).
RawEntry HostRawEntry(const RawEntryRequest& head, std::span<const uint8_t> valueArea);

// The name of a TIFF type 1 to 12: BYTE, ASCII, ..., DOUBLE; the number of
// any other.
std::string TypeName(uint16_t type);

// The value as a list of its elements joined by ",": ASCII as text up to
// its first NUL, BYTE and UNDEFINED in hexadecimal, integers (SBYTE and
// SSHORT too) in signed decimal, rationals as numerator/denominator, FLOAT
// and DOUBLE as the shortest decimal that reads back as the same number
// (0.1, not 0.10000000149011612); at most 65535 characters, a longer list
// cut like the library's value texts. A type that is not decoded (0, or
// past 12) is said once with its count, "(3 values of type 13)", whatever
// the count.
std::string RawValueText(const RawEntry& entry);

}  // namespace vkbclient

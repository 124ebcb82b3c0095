#pragma once

#include <cstdint>

#include "exif/byte_order.h"
#include "exif/entry.h"
#include "platform/text_source.h"
#include "rendering/bounded_text.h"

namespace vkb {

class ValueArray;

// The value text of a BYTE, ASCII or UNDEFINED entry: the rule of its tag in
// its directory, or the generic byte rule (texts copied, other data as a
// hexadecimal list). The GPS rules apply in the GPS directory alone, the
// image directories' rules outside it, and in the Interoperability
// directory no tag rule applies: its tag numbers 1 and 2 are GPS tag
// numbers too. `order` is the file's byte order.
void RenderByteValue(IfdKind directory, uint16_t tag, uint16_t type, uint32_t count, const ValueArray& bytes,
                     ByteOrder order, const TextSource& texts, ValueText& out);

// The layout shared by OECF and SpatialFrequencyResponse, all numbers
// little-endian whatever the file's order:
//   2 bytes: columns c (signed), 2 bytes: rows r (signed),
//   c zero-terminated column names,
//   the values as pairs of signed 32-bit words (numerator, denominator).
// Shown as "c, r; name, name; value, value".
void RenderColumnTable(uint16_t type, const ValueArray& bytes, uint32_t count, ValueText& out);

// The UserComment by its eight-byte character code: JIS and ASCII
// copied as they are, UNICODE (UTF-16 in the order of its byte order mark,
// or without one in the file's `order`) converted to UTF-8, any other code
// empty.
void RenderUserComment(uint32_t count, const ValueArray& bytes, ByteOrder order, ValueText& out);

}  // namespace vkb

#pragma once

#include <cstdint>

#include "exif/byte_order.h"
#include "exif/entry.h"
#include "platform/text_source.h"
#include "rendering/bounded_text.h"

namespace vkb {

class ValueArray;

// What the renderer is told about one entry.
struct RenderFacts {
    IfdKind directory;  // the GPS rules apply in the GPS directory alone
    uint16_t tag;
    uint16_t type;  // TIFF type code
    int32_t count;  // the entry's count; every entry with values has one below 2^31
    bool noUnits;   // numbers without unit words (Open option 0x200)
    // The file's byte order: the order of texts whose code units are not
    // single bytes (a UNICODE UserComment without a byte order mark).
    ByteOrder order = ByteOrder::kLittle;
};

// Writes an entry's value text into `out`, choosing the renderer by type:
// BYTE, ASCII, UNDEFINED → byte rules; SHORT, LONG, SLONG → integer rules;
// RATIONAL, SRATIONAL → rational rules; SBYTE, SSHORT → signed decimal
// list; FLOAT, DOUBLE → list of shortest decimals; unknown types → empty.
// `values` is null when the entry has no values; the text is then empty. The
// rational rules change `values` in place (zero denominators become 1, a
// DigitalZoomRatio below 1 becomes 1), and later readers of the array see it.
// Allocates nothing.
void RenderValue(const RenderFacts& facts, ValueArray* values, const TextSource& texts, ValueText& out);

}  // namespace vkb

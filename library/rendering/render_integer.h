#pragma once

#include <cstdint>

#include "exif/tiff_types.h"
#include "platform/text_source.h"
#include "rendering/bounded_text.h"

namespace vkb {

class ValueArray;

// The value text of a SHORT, LONG or SLONG entry: the rule of its tag in its
// directory (the GPS rules in the GPS directory alone, the others outside
// it), or the hexadecimal list of all its values. `type` tells whether the
// words are signed (SLONG) when they are shown as decimal numbers.
void RenderIntegerValue(IfdKind directory, uint16_t tag, uint16_t type, uint32_t count,
                        const ValueArray& words, bool noUnits, const TextSource& texts, ValueText& out);

}  // namespace vkb

#pragma once

#include <cstdint>

#include "exif/tiff_types.h"
#include "platform/text_source.h"
#include "rendering/bounded_text.h"

namespace vkb {

class ValueArray;

// The value text of a RATIONAL or SRATIONAL entry, by the rule of its tag in
// its directory (the GPS coordinates and time stamp in the GPS directory
// alone, the other rules outside it). Changes the array in
// place first: every zero denominator becomes 1, and a DigitalZoomRatio
// below 1 becomes 1 (numerator set to the denominator). Whoever reads the
// array after rendering sees these changes.
void RenderRationalValue(IfdKind directory, uint16_t tag, uint16_t type, uint32_t count, ValueArray& pairs,
                         bool noUnits, const TextSource& texts, ValueText& out);

}  // namespace vkb

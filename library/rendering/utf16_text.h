#pragma once

#include <cstdint>

#include "platform/endian.h"
#include "rendering/bounded_text.h"

namespace vkb {

class ValueArray;

// Appends, as UTF-8, the UTF-16 code units that begin at byte `at` of
// `bytes`, `units` of them at most, up to the first zero unit. A surrogate
// that is not half of a pair becomes U+FFFD. Only whole characters are
// written: the text ends before the first one that does not fit in `out`.
void AppendUtf16(const ValueArray& bytes, uint64_t at, uint64_t units, Endian endian, ValueText& out);

}  // namespace vkb

#pragma once

#include <cstdint>

#include "rendering/bounded_text.h"

namespace vkb {

class ValueArray;

// Item formats of the byte and word lists. Each item ends with the ", "
// separator, which the list cuts from its end.
enum class ByteItem {
    kHex,     // "0x%02x, "
    kSigned,  // "%d, ": the byte as a signed 8-bit number
};
enum class WordItem {
    kHex,     // "0x%04lx, ": unsigned, lower case, at least four digits
    kSigned,  // "%d, ": the word as a signed 32-bit number
};
// Floating-point items: the shortest decimal text that reads back to the
// same value of the type (std::to_chars without a precision: a FLOAT 0.1
// is "0.1", not the "0.10000000149011612" of its double), "nan" and "inf"
// as it writes them.
enum class RealItem {
    kFloat,   // one word per value, its bits
    kDouble,  // two words per value, the low half of its bits first
};

// Appends `count` items, each formatted into a 64-byte item text, and stops
// at the first append that was cut; then cuts the last two characters of the
// whole text when it is longer than one. Elements past the ones read read as
// zero, and the loop ends as soon as the text is full, so a count of 2^31
// costs what one text of items costs.
void AppendList(ValueText& out, ByteItem format, uint64_t count, const ValueArray& bytes);
void AppendList(ValueText& out, WordItem format, uint64_t count, const ValueArray& words);
void AppendList(ValueText& out, RealItem format, uint64_t count, const ValueArray& words);

// One item of the generic rational list, with its ", ": the quotient rounded
// half away from zero to k decimals when the denominator is 10^k, else to a
// whole number ("%d, " or "%d.%0<k>d, "; a negative value below one unit gets
// its "-" in front, ‹-0.5›). The words are taken signed unless `isUnsigned`.
// Returns false when the append was cut.
bool AppendRationalItem(ValueText& out, uint32_t numerator, uint32_t denominator, bool isUnsigned);

// The generic rational list over `pairCount` pairs: RATIONAL (type 5) reads
// both words unsigned, every other type signed. `pairAt(i)` gives pair i as
// {numerator, denominator}. Stops at the first cut item, then cuts the last
// two characters of the whole text when it is longer than one.
template <typename PairAt>
void FormatRationalList(ValueText& out, uint64_t pairCount, uint16_t type, PairAt pairAt) {
    const bool isUnsigned = type == 5;
    for (uint64_t i = 0; i < pairCount; ++i) {
        const auto [numerator, denominator] = pairAt(i);
        if (!AppendRationalItem(out, numerator, denominator, isUnsigned)) break;
    }
    if (out.size() > 1) out.CutBack(2);
}

// The generic rational list over the pairs of a converted array.
void FormatRationalList(ValueText& out, uint64_t pairCount, uint16_t type, const ValueArray& pairs);

}  // namespace vkb

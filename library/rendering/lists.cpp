/*
 * Writes arrays of bytes, words, floating-point numbers and rationals as comma-separated text.
 * Each loop formats an item with its separator, appends it to the bounded output and stops once an
 * append is cut; the final separator is removed afterwards. That early stop bounds the work when a
 * stored count is huge.
 */
#include "rendering/lists.h"

#include <bit>
#include <charconv>
#include <iterator>
#include <utility>

#include "exif/value_array.h"
#include "rendering/number_format.h"

namespace vkb {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Removes two characters without looking at them. After a cut append they may belong to a number,
// and with no items they come from text that was there before.
void CutSeparator(ValueText& out) {
    if (out.size() > 1) out.CutBack(2);
}

}  // namespace

void AppendList(ValueText& out, ByteItem format, uint64_t count, const ValueArray& bytes) {
    ItemText item;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t b = bytes.Byte(i);
        bool appended = false;
        switch (format) {
            case ByteItem::kHex: {
                // The hot format of long MakerNotes: six characters, no printing.
                const char hex[6] = {'0', 'x', kHexDigits[b >> 4], kHexDigits[b & 15], ',', ' '};
                // The array has no terminator, so its size is passed along. Byte 0x0A becomes
                // "0x0a, ".
                appended = out.Append(std::string_view(hex, sizeof hex));
                break;
            }
            case ByteItem::kSigned:
                item.Clear();
                item.AppendDecimal(static_cast<int8_t>(b));
                item.Append(", ");
                appended = out.Append(item);
                break;
        }
        // A break inside the switch would leave only the switch, hence the flag.
        if (!appended) break;
    }
    CutSeparator(out);
}

void AppendList(ValueText& out, WordItem format, uint64_t count, const ValueArray& words) {
    ItemText item;
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t w = words.Word(i);
        item.Clear();
        switch (format) {
            case WordItem::kHex:
                item.Append("0x");
                // Four digits are a minimum: 0x1F gives "0x001f", 0x12345 gives "0x12345".
                item.AppendHex(w, 4);
                break;
            case WordItem::kSigned:
                item.AppendDecimal(static_cast<int32_t>(w));
                break;
        }
        item.Append(", ");
        if (!out.Append(item)) break;
    }
    CutSeparator(out);
}

void AppendList(ValueText& out, RealItem format, uint64_t count, const ValueArray& words) {
    ItemText item;
    for (uint64_t i = 0; i < count; ++i) {
        // The longest shortest text of a double, "-2.2250738585072014e-308",
        // has 24 characters.
        char number[32];
        // The high word is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. Words 0 and 0x3FF00000 form the double 1.
        const auto written =
            format == RealItem::kFloat
                ? std::to_chars(number, std::end(number), std::bit_cast<float>(words.Word(i)))
                : std::to_chars(
                      number, std::end(number),
                      std::bit_cast<double>(uint64_t{words.Word(2 * i + 1)} << 32 | words.Word(2 * i)));
        item.Clear();
        item.Append(std::string_view(number, static_cast<size_t>(written.ptr - number)));
        item.Append(", ");
        if (!out.Append(item)) break;
    }
    CutSeparator(out);
}

bool AppendRationalItem(ValueText& out, uint32_t numerator, uint32_t denominator, bool isUnsigned) {
    // The word 0xFFFFFFFF is 4294967295 unsigned and -1 signed.
    const auto word = [isUnsigned](uint32_t w) {
        return isUnsigned ? static_cast<double>(w) : static_cast<double>(static_cast<int32_t>(w));
    };
    const double v = word(numerator) / word(denominator);
    const int32_t k = DecimalDigits(denominator);
    const int32_t s = PowerOfTen(k);
    const bool negative = v < 0;
    const SplitNumber split = SplitDecimal(v, negative ? -s : s);

    ShortText item;
    // A whole part of 0 cannot carry a sign, so -5/10 needs it here to become "-0.5"; for -15/10
    // the -1 brings its own.
    if (negative && split.whole == 0 && k > 0) item.Append('-');
    item.AppendDecimal(split.whole);
    if (k > 0) {
        item.Append('.');
        // Padding keeps the leading zeros: 1005/1000 has fraction 5 and k = 3, giving "1.005".
        item.AppendPadded(split.fraction, static_cast<unsigned>(k));
    }
    item.Append(", ");
    return out.Append(item);
}

void FormatRationalList(ValueText& out, uint64_t pairCount, uint16_t type, const ValueArray& pairs) {
    FormatRationalList(out, pairCount, type, [&pairs](uint64_t i) {
        return std::pair<uint32_t, uint32_t>{pairs.Word(2 * i), pairs.Word(2 * i + 1)};
    });
}

}  // namespace vkb

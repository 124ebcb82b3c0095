#include "rendering/lists.h"

#include <utility>

#include "exif/value_array.h"
#include "rendering/number_format.h"

namespace vkb {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void CutSeparator(ValueText& out) {
    if (out.size() > 1) out.CutBack(2);
}

}  // namespace

void AppendList(ValueText& out, ByteItem /*format*/, uint64_t count, const ValueArray& bytes) {
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t b = bytes.Byte(i);
        const char item[6] = {'0', 'x', kHexDigits[b >> 4], kHexDigits[b & 15], ',', ' '};
        if (!out.Append(std::string_view(item, sizeof item))) break;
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

bool AppendRationalItem(ValueText& out, uint32_t numerator, uint32_t denominator, bool isUnsigned) {
    const auto word = [isUnsigned](uint32_t w) {
        return isUnsigned ? static_cast<double>(w) : static_cast<double>(static_cast<int32_t>(w));
    };
    const double v = word(numerator) / word(denominator);
    const int32_t k = DecimalDigits(denominator);
    const int32_t s = PowerOfTen(k);
    const bool negative = v < 0;
    const SplitNumber split = SplitDecimal(v, negative ? -s : s);

    ShortText item;
    if (negative && split.whole == 0 && k > 0) item.Append('-');
    item.AppendDecimal(split.whole);
    if (k > 0) {
        item.Append('.');
        item.AppendPadded(split.fraction, static_cast<unsigned>(k));
    }
    item.Append(", ");
    return out.Append(item);
}

void FormatRationalList(ValueText& out, uint64_t pairCount, uint16_t type,
                        const ValueArray& pairs) {
    FormatRationalList(out, pairCount, type, [&pairs](uint64_t i) {
        return std::pair<uint32_t, uint32_t>{pairs.Word(2 * i), pairs.Word(2 * i + 1)};
    });
}

}  // namespace vkb


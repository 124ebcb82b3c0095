/*
 * Renders the raw bytes of a TIFF value as text. ASCII is copied up to its first NUL; other types
 * go element by element, joined by ", ": Word loads the bytes in the entry's order, a cast gives
 * them their sign, and AppendNumber or AppendRational writes them. The element count and the room
 * left in the text are settled before an element is read, so the helpers check neither.
 */
#include "parsing/plain_value_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "exif/entry.h"
#include "exif/tiff_types.h"

namespace vkb {

namespace {

// Room left for one more item and its separator; the texts stop short of
// the store's value field.
constexpr size_t kTextLimit = kValueCapacity - 1;
// Also the size of AppendNumber's buffer: the shortest round-trip form of a double takes at most
// 24 characters, so its to_chars call cannot run out of room.
constexpr size_t kLongestItem = 48;

uint32_t Word(std::span<const uint8_t> raw, size_t at, size_t width, ByteOrder order) {
    if (width == 1) return raw[at];
    if (width == 2) return Load16(order, raw.subspan(at).first<2>());
    return Load32(order, raw.subspan(at).first<4>());
}

void AppendChars(std::string& out, const char* begin, const char* end) {
    out.append(begin, end);
}

template <typename T>
void AppendNumber(std::string& out, T value) {
    char digits[kLongestItem];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    AppendChars(out, digits, written.ptr);
}

// 28/10 gives 2.8. The 64-bit parameters hold unsigned and signed 32-bit parts alike, so one
// function serves both rational types.
void AppendRational(std::string& out, int64_t numerator, int64_t denominator) {
    if (denominator == 0) {
        // No quotient to give: the pair as stored.
        AppendNumber(out, numerator);
        out += "/0";
        return;
    }
    AppendNumber(out, static_cast<double>(numerator) / static_cast<double>(denominator));
}

}  // namespace

void PlainValueText(uint16_t type, uint32_t count, ByteOrder order, std::span<const uint8_t> raw,
                    std::string& out) {
    out.clear();
    if (type == kTypeAscii) {
        const size_t n = std::min<size_t>({raw.size(), count, kTextLimit});
        if (n == 0) return;
        const auto* begin = reinterpret_cast<const char*>(raw.data());
        const auto* nul = static_cast<const char*>(std::memchr(begin, 0, n));
        out.assign(begin, nul ? nul : begin + n);
        return;
    }
    const size_t width = TypeSize(type);
    if (width == 0) return;
    // A last element that is cut short is dropped: 5 bytes of a SHORT value with count 3 give 2
    // elements. This keeps each Word call below inside `raw`.
    const size_t n = std::min<size_t>(count, raw.size() / width);
    static constexpr char kHex[] = "0123456789abcdef";
    // Checked before each item, so a long list ends between two items and never inside a number.
    for (size_t i = 0; i < n && out.size() + kLongestItem < kTextLimit; ++i) {
        if (i > 0) out += ", ";
        const size_t at = i * width;
        switch (type) {
            case kTypeUndefined: {
                const char hex[4] = {'0', 'x', kHex[raw[at] >> 4], kHex[raw[at] & 15]};
                AppendChars(out, hex, hex + sizeof hex);
                break;
            }
            case kTypeByte:
            case kTypeShort:
            case kTypeLong:
                AppendNumber(out, Word(raw, at, width, order));
                break;
            case kTypeSByte:
                // to_chars writes a signed char as a number, not as a character: 0xFF becomes -1.
                AppendNumber(out, static_cast<int8_t>(raw[at]));
                break;
            case kTypeSShort:
                AppendNumber(out, static_cast<int16_t>(Word(raw, at, 2, order)));
                break;
            case kTypeSLong:
                AppendNumber(out, static_cast<int32_t>(Word(raw, at, 4, order)));
                break;
            case kTypeRational:
                AppendRational(out, Word(raw, at, 4, order), Word(raw, at + 4, 4, order));
                break;
            case kTypeSRational:
                AppendRational(out, static_cast<int32_t>(Word(raw, at, 4, order)),
                               static_cast<int32_t>(Word(raw, at + 4, 4, order)));
                break;
            case kTypeFloat:
                AppendNumber(out, std::bit_cast<float>(Word(raw, at, 4, order)));
                break;
            case kTypeDouble: {
                // Word swaps bytes only within 4, so the order also decides which half comes
                // first: the high one at offset 0 in big-endian data, at 4 in little-endian.
                const uint64_t high = Word(raw, at + (order == ByteOrder::kBig ? 0 : 4), 4, order);
                const uint64_t low = Word(raw, at + (order == ByteOrder::kBig ? 4 : 0), 4, order);
                AppendNumber(out, std::bit_cast<double>(high << 32 | low));
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace vkb

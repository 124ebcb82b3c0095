#include "common/raw_value_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace vkbclient {

namespace {

// How one element is written, each item followed by its separator: "0x%lx,"
// (hexadecimal), "%d," (the low 32 bits signed; a signed byte or short
// sign-extended first), "%d/" (a numerator or denominator), or the shortest
// decimal that reads back as the same float or double. A type without an
// element size is not decoded at all.
enum class Item { kHex, kDecimal, kSigned8, kSigned16, kFraction, kFloat, kDouble, kNone };

struct TypeRow {
    const char* name;
    Item item;
    uint32_t size;  // bytes per element; a rational is two elements
};

// Indexed by the TIFF type, 0 to 12.
constexpr TypeRow kTypes[13] = {
    {"0", Item::kNone, 0},        {"BYTE", Item::kHex, 1},           {"ASCII", Item::kNone, 1},
    {"SHORT", Item::kDecimal, 2}, {"LONG", Item::kDecimal, 4},       {"RATIONAL", Item::kFraction, 4},
    {"SBYTE", Item::kSigned8, 1}, {"UNDEFINED", Item::kHex, 1},      {"SSHORT", Item::kSigned16, 2},
    {"SLONG", Item::kDecimal, 4}, {"SRATIONAL", Item::kFraction, 4}, {"FLOAT", Item::kFloat, 4},
    {"DOUBLE", Item::kDouble, 8},
};

constexpr const TypeRow* RowOf(uint16_t type) {
    return type < std::size(kTypes) ? &kTypes[type] : nullptr;
}

constexpr bool IsRational(uint16_t type) {
    return type == 5 || type == 10;
}

// The bytes of one value as the library counts them: a rational's two
// elements together.
constexpr uint64_t ValueSize(uint16_t type) {
    const TypeRow* row = RowOf(type);
    return row == nullptr ? 0 : uint64_t{row->size} * (IsRational(type) ? 2 : 1);
}

// One element and its separator into `item`; its length.
size_t FormatItem(char (&item)[40], Item kind, ByteOrder order, std::span<const uint8_t> bytes) {
    const auto number = [&](const char* format, long long value) {
        return static_cast<size_t>(std::snprintf(item, sizeof item, format, value));
    };
    const auto shortest = [&](auto value) {
        char* end = std::to_chars(item, item + sizeof item - 1, value).ptr;
        *end++ = ',';
        return static_cast<size_t>(end - item);
    };
    switch (kind) {
        case Item::kHex:
            return number("0x%llx,", LoadUnsigned(order, bytes));
        case Item::kDecimal:
            return number("%lld,", static_cast<int32_t>(LoadUnsigned(order, bytes)));
        case Item::kSigned8:
            return number("%lld,", static_cast<int8_t>(LoadUnsigned(order, bytes)));
        case Item::kSigned16:
            return number("%lld,", static_cast<int16_t>(LoadUnsigned(order, bytes)));
        case Item::kFraction:
            return number("%lld/", static_cast<int32_t>(LoadUnsigned(order, bytes)));
        case Item::kFloat:
            return shortest(std::bit_cast<float>(LoadUnsigned(order, bytes)));
        case Item::kDouble:
            return shortest(std::bit_cast<double>(Load64(order, bytes.first<8>())));
        case Item::kNone:
            break;
    }
    return 0;
}

constexpr size_t kTextLimit = 65535;

// How many value bytes the library delivers for an entry into an area of
// `limit` bytes: the element size of the type times the count.
size_t DeliveredBytes(uint16_t type, uint32_t count, size_t limit) {
    const uint64_t size = ValueSize(type) * count;
    return size < limit ? static_cast<size_t>(size) : limit;
}

// A type that is not decoded says what it holds, once: its elements have
// no size, so a count of four billion costs no more than a count of one.
std::string NotDecoded(const RawEntry& entry) {
    // Appended piece by piece: GCC 12 warns (wrongly, -Wrestrict) of a
    // literal put in front of a temporary string.
    std::string text = "(";
    text += std::to_string(entry.count);
    text += entry.count == 1 ? " value of type " : " values of type ";
    text += std::to_string(entry.type);
    text += ')';
    return text;
}

}  // namespace

RawEntry HostRawEntry(const RawEntryRequest& head, std::span<const uint8_t> valueArea) {
    RawEntry entry;
    entry.order = OrderOfMark(head.byteOrder);
    entry.tag = FieldValue(entry.order, head.rawTag);
    entry.type = FieldValue(entry.order, head.rawType);
    entry.count = FieldValue(entry.order, head.rawCount);
    entry.data = valueArea.first(DeliveredBytes(entry.type, entry.count, valueArea.size()));
    return entry;
}

std::string TypeName(uint16_t type) {
    const TypeRow* row = RowOf(type);
    return row != nullptr ? row->name : std::to_string(type);
}

std::string RawValueText(const RawEntry& entry) {
    std::string text;
    if (entry.type == 2) {
        for (size_t i = 0; i < entry.data.size() && i < entry.count && entry.data[i] != 0; ++i)
            text.push_back(static_cast<char>(entry.data[i]));
        return text;
    }
    const TypeRow* row = RowOf(entry.type);
    if (row == nullptr || row->item == Item::kNone) return entry.count == 0 ? text : NotDecoded(entry);

    const uint64_t per = IsRational(entry.type) ? 2 : 1;
    // The delivered bytes bound the loop, whatever the count claims.
    const uint64_t elements = std::min<uint64_t>(per * entry.count, entry.data.size() / row->size);
    for (uint64_t i = 0; i < elements; ++i) {
        char item[40];
        const size_t n =
            FormatItem(item, row->item, entry.order, entry.data.subspan(i * row->size, row->size));
        const std::string_view piece(item, n);
        if (text.size() + piece.size() > kTextLimit) {
            text.append(piece.substr(0, kTextLimit - text.size()));
            break;
        }
        text.append(piece);
        if (per == 2 && (i & 1)) text.back() = ',';
    }
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace vkbclient

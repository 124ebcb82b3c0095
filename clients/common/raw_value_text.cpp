#include "common/raw_value_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace vkbclient {

namespace {

// How one element is written: "0x%lx," (hexadecimal), "%d," (the low 32
// bits signed), "%d/" (a numerator or denominator). A type without an
// element size is not decoded at all.
enum class Item { kHex, kDecimal, kFraction, kNone };

struct TypeRow {
    const char* name;
    Item item;
    uint32_t size;  // bytes per element; a rational is two elements
};

// Indexed by type 0 to 10.
constexpr TypeRow kTypes[11] = {
    {"0", Item::kNone, 0},        {"BYTE", Item::kHex, 1},
    {"ASCII", Item::kNone, 1},    {"SHORT", Item::kDecimal, 2},
    {"LONG", Item::kDecimal, 4},  {"RATIONAL", Item::kFraction, 4},
    {"6", Item::kNone, 0},        {"UNDEFINED", Item::kHex, 1},
    {"8", Item::kNone, 0},        {"SLONG", Item::kDecimal, 4},
    {"SRATIONAL", Item::kFraction, 4},
};

int FormatItem(char (&item)[32], Item kind, uint32_t value) {
    switch (kind) {
        case Item::kHex:
            return std::snprintf(item, sizeof item, "0x%lx,", static_cast<unsigned long>(value));
        case Item::kDecimal:
            return std::snprintf(item, sizeof item, "%d,", static_cast<int32_t>(value));
        case Item::kFraction:
        case Item::kNone:
            break;
    }
    return std::snprintf(item, sizeof item, "%d/", static_cast<int32_t>(value));
}

constexpr size_t kTextLimit = 65535;

// How many value bytes the library delivers for an entry into an area of
// `limit` bytes: the element size of the type times the count.
size_t DeliveredBytes(uint16_t type, uint32_t count, size_t limit) {
    // SBYTE, SSHORT and types past 10 are not read by the library.
    static constexpr uint32_t kSizes[11] = {0, 1, 1, 2, 4, 8, 0, 1, 0, 4, 8};
    const uint64_t size = uint64_t{type < 11 ? kSizes[type] : 0} * count;
    return size < limit ? static_cast<size_t>(size) : limit;
}

// A type that is not decoded says what it holds, once: its elements have
// no size, so a count of four billion costs no more than a count of one.
std::string NotDecoded(const RawEntry& entry) {
    return "(" + std::to_string(entry.count) + (entry.count == 1 ? " value" : " values") + " of type " +
           std::to_string(entry.type) + ")";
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
    if (type < 11) return kTypes[type].name;
    return std::to_string(type);
}

std::string RawValueText(const RawEntry& entry) {
    std::string text;
    if (entry.type == 2) {
        for (size_t i = 0; i < entry.data.size() && i < entry.count && entry.data[i] != 0; ++i)
            text.push_back(static_cast<char>(entry.data[i]));
        return text;
    }
    if (entry.type > 10 || kTypes[entry.type].size == 0) return entry.count == 0 ? text : NotDecoded(entry);

    const TypeRow& row = kTypes[entry.type];
    const uint64_t per = (entry.type == 5 || entry.type == 10) ? 2 : 1;
    // The delivered bytes bound the loop, whatever the count claims.
    const uint64_t elements = std::min<uint64_t>(per * entry.count, entry.data.size() / row.size);
    for (uint64_t i = 0; i < elements; ++i) {
        const uint32_t value = LoadUnsigned(entry.order, entry.data.subspan(i * row.size, row.size));
        char item[32];
        FormatItem(item, row.item, value);
        const std::string_view piece(item);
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

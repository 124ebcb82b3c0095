/*
 * Builds the QuickTime directory's entries and passes each to the visitor at once, storing none.
 * The typed methods make a value text and big-endian raw bytes that agree with the TIFF type they
 * name, and all of them end in Hand, which fills in the directory and byte order they share.
 */
#include "parsing/quicktime_entries.h"

#include <bit>
#include <string>
#include <vector>

#include "parsing/quicktime_values.h"
#include "platform/endian.h"

namespace vkb {

namespace {

template <typename T>
std::array<uint8_t, sizeof(T)> BigEndian(T value) {
    std::array<uint8_t, sizeof(T)> bytes{};
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[sizeof(T) - 1 - i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return bytes;
}

}  // namespace

// Many callers pass temporaries as `value` and `raw`, which live only until this call returns.
void QuickTimeEntries::Hand(uint16_t tag, std::string_view key, uint16_t type, uint32_t count,
                            std::string_view value, std::span<const uint8_t> raw) {
    MetadataEntry entry;
    entry.directory = kIfdQuickTime;
    entry.tag = tag;
    entry.type = type;
    entry.count = count;
    entry.order = ByteOrder::kBig;
    entry.key = key;
    entry.value = value;
    entry.raw = raw;
    visitor_.OnMetadataEntry(entry);
}

// The closing NUL is counted in the entry but left out of the value text: "abc" gives count 4, an
// empty text count 1.
void QuickTimeEntries::HandText(uint16_t tag, std::string_view key, std::string_view text) {
    // The text as far as its first NUL: writers pad some fields with them.
    text = text.substr(0, text.find('\0'));
    std::vector<uint8_t> raw(text.begin(), text.end());
    raw.push_back(0);
    Hand(tag, key, kTypeAscii, static_cast<uint32_t>(raw.size()), text, raw);
}

void QuickTimeEntries::Long(QuickTimeTag tag, uint32_t value) {
    const auto raw = BigEndian(value);
    Hand(tag, QuickTimeKey(tag), kTypeLong, 1, std::to_string(value), raw);
}

void QuickTimeEntries::Short(QuickTimeTag tag, uint16_t value) {
    const auto raw = BigEndian(value);
    Hand(tag, QuickTimeKey(tag), kTypeShort, 1, std::to_string(value), raw);
}

// The bit pattern is taken as an integer first, since BigEndian shifts its argument.
void QuickTimeEntries::HandReal(uint16_t tag, std::string_view key, double value) {
    const auto raw = BigEndian(std::bit_cast<uint64_t>(value));
    Hand(tag, key, kTypeDouble, 1, NumberText(value), raw);
}

void QuickTimeEntries::KeyedInteger(std::string_view key, int64_t value) {
    // 2147483647 is still an SLONG, 2147483648 becomes a DOUBLE.
    if (value < INT32_MIN || value > INT32_MAX) return HandReal(kQtOtherKey, key, static_cast<double>(value));
    const auto raw = BigEndian(static_cast<uint32_t>(static_cast<int32_t>(value)));
    Hand(kQtOtherKey, key, kTypeSLong, 1, std::to_string(value), raw);
}

// The value text gives only the size, such as "12 bytes"; the content itself travels in the raw
// bytes.
void QuickTimeEntries::KeyedBytes(std::string_view key, std::span<const uint8_t> bytes) {
    Hand(kQtOtherKey, key, kTypeUndefined, static_cast<uint32_t>(bytes.size()),
         std::to_string(bytes.size()) + " bytes", bytes);
}

}  // namespace vkb

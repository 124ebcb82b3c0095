#include "listings/entry_key.h"

#include <algorithm>
#include <iterator>

#include "tag_names.h"
#include "vkbcore.h"

namespace korbu {

namespace {

// The English module names the GPS tags by their own numbers, 0x0000 to
// 0x001F, which no tag of the image directories uses (those start at
// 0x00FE): one table holds both, and the range tells them apart.
constexpr uint16_t kLastGpsTag = 0x001F;

// The module has no names for the Interoperability directory, whose tags
// reuse small numbers; these are the names the Exif standard gives them.
constexpr TagNameRow kInteroperabilityNames[] = {
    {0x0001, "InteroperabilityIndex"},  {0x0002, "InteroperabilityVersion"},
    {0x1000, "RelatedImageFileFormat"}, {0x1001, "RelatedImageWidth"},
    {0x1002, "RelatedImageLength"},
};

// The English name of an image or GPS tag number. Only -t's names and the
// table's headings ask, once a run (each entry's key is the record's), so a
// look through the table does.
std::string_view FindEnglish(uint16_t tag) {
    for (const TagNameRow& row : kEnglishTagNames)
        if (row.tag == tag) return row.name;
    return {};
}

template <size_t N>
std::string_view FindIn(const TagNameRow (&rows)[N], uint16_t tag) {
    const auto* row = std::lower_bound(std::begin(rows), std::end(rows), tag,
                                       [](const TagNameRow& r, uint16_t t) { return r.tag < t; });
    return row != std::end(rows) && row->tag == tag ? row->name : std::string_view();
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

KeySpace KeySpaceOf(uint32_t kind) {
    switch (kind) {
        case VKB_KIND_GPS:
            return KeySpace::kGps;
        case VKB_KIND_INTEROPERABILITY:
            return KeySpace::kInteroperability;
        default:
            return KeySpace::kImage;
    }
}

std::string_view EnglishName(KeySpace space, uint16_t tag) {
    switch (space) {
        case KeySpace::kInteroperability:
            return FindIn(kInteroperabilityNames, tag);
        case KeySpace::kGps:
            return tag <= kLastGpsTag ? FindEnglish(tag) : std::string_view();
        case KeySpace::kImage:
            break;
    }
    return tag > kLastGpsTag ? FindEnglish(tag) : std::string_view();
}

NumberKey::NumberKey(uint16_t tag) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex_[0] = '0';
    hex_[1] = 'x';
    for (int i = 0; i < 4; ++i) hex_[2 + i] = kDigits[(tag >> (12 - 4 * i)) & 0xF];
}

EntryKey::EntryKey(uint32_t kind, uint16_t tag) : name_(EnglishName(KeySpaceOf(kind), tag)) {
    if (name_.empty()) number_.emplace(tag);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::optional<KeyedTag> FindEnglishName(std::string_view name) {
    for (const TagNameRow& row : kEnglishTagNames)
        if (EqualsIgnoringCase(row.name, name))
            return KeyedTag{row.tag <= kLastGpsTag ? KeySpace::kGps : KeySpace::kImage, row.tag};
    for (const TagNameRow& row : kInteroperabilityNames)
        if (EqualsIgnoringCase(row.name, name)) return KeyedTag{KeySpace::kInteroperability, row.tag};
    return std::nullopt;
}

}  // namespace korbu

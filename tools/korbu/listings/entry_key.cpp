#include "listings/entry_key.h"

#include <algorithm>
#include <array>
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

// The English names by tag number in two levels: the high byte picks a page
// of 256 slots, each holding the row's index + 1 (0: no name). The tags
// fill few pages, so the index is small and one lookup is two loads.
constexpr uint8_t kNoPage = 0xFF;
struct NameIndex {
    std::array<uint8_t, 256> pageOf{};
    std::array<std::array<uint16_t, 256>, 32> pages{};
};

constexpr NameIndex BuildNameIndex() {
    static_assert(std::size(kEnglishTagNames) < 0xFFFF, "row indices fit 16 bits");
    NameIndex index;
    index.pageOf.fill(kNoPage);
    size_t used = 0;
    for (size_t i = 0; i < std::size(kEnglishTagNames); ++i) {
        const uint16_t tag = kEnglishTagNames[i].tag;
        uint8_t& page = index.pageOf[tag >> 8];
        if (page == kNoPage) page = static_cast<uint8_t>(used++);  // more than 32 pages fails to compile
        index.pages.at(page)[tag & 0xFF] = static_cast<uint16_t>(i + 1);
    }
    return index;
}

constexpr NameIndex kNameIndex = BuildNameIndex();

std::string_view FindEnglish(uint16_t tag) {
    const uint8_t page = kNameIndex.pageOf[tag >> 8];
    if (page == kNoPage) return {};
    const uint16_t row = kNameIndex.pages[page][tag & 0xFF];
    return row == 0 ? std::string_view() : kEnglishTagNames[row - 1].name;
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

constexpr bool IsSorted() {
    for (size_t i = 1; i < std::size(kEnglishTagNames); ++i)
        if (kEnglishTagNames[i - 1].tag >= kEnglishTagNames[i].tag) return false;
    return true;
}
static_assert(IsSorted(), "the generated table is sorted by tag");

// Keys are written into JSON as they are and matched by scripts: letters,
// digits and '-', starting with a letter (what docs/korbu.schema.json says).
constexpr bool IsKey(std::string_view name) {
    if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

constexpr bool AreKeys() {
    for (const TagNameRow& row : kEnglishTagNames)
        if (!IsKey(row.name)) return false;
    for (const TagNameRow& row : kInteroperabilityNames)
        if (!IsKey(row.name)) return false;
    return true;
}
static_assert(AreKeys(), "every English name can stand as a key, unescaped");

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

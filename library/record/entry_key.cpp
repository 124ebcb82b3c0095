#include "record/entry_key.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "exif/quicktime_tags.h"
#include "tag_names.h"

namespace vkb {

namespace {

// The module has no names for the Interoperability directory, whose tags
// reuse small numbers; these are the names the Exif standard gives them.
constexpr TagNameRow kInteroperabilityNames[] = {
    {0x0001, "InteroperabilityIndex"},  {0x0002, "InteroperabilityVersion"},
    {0x1000, "RelatedImageFileFormat"}, {0x1001, "RelatedImageWidth"},
    {0x1002, "RelatedImageLength"},
};

// The English names by string id in two levels: the high byte picks a page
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

std::string_view FindEnglish(uint16_t id) {
    const uint8_t page = kNameIndex.pageOf[id >> 8];
    if (page == kNoPage) return {};
    const uint16_t row = kNameIndex.pages[page][id & 0xFF];
    return row == 0 ? std::string_view() : kEnglishTagNames[row - 1].name;
}

template <size_t N>
std::string_view FindIn(const TagNameRow (&rows)[N], uint16_t tag) {
    const auto* row = std::lower_bound(std::begin(rows), std::end(rows), tag,
                                       [](const TagNameRow& r, uint16_t t) { return r.tag < t; });
    return row != std::end(rows) && row->tag == tag ? row->name : std::string_view();
}

template <size_t N>
constexpr bool IsSorted(const TagNameRow (&rows)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (rows[i - 1].tag >= rows[i].tag) return false;
    return true;
}
static_assert(IsSorted(kEnglishTagNames) && IsSorted(kEnglishRw2TagNames) &&
                  IsSorted(kEnglishQuickTimeTagNames),
              "the generated tables are sorted");

// The QuickTime reader gives its entries the keys of exif/quicktime_tags.h;
// the English module must name them the same, row for row.
constexpr bool QuickTimeNamesAgree() {
    if (std::size(kEnglishQuickTimeTagNames) != std::size(kQuickTimeTags)) return false;
    for (const QuickTimeTagRow& row : kQuickTimeTags) {
        const auto id = NameStringId(TagSpace::kQuickTime, row.tag);
        bool found = false;
        for (const TagNameRow& name : kEnglishQuickTimeTagNames)
            found |= id && name.tag == *id && name.name == row.key;
        if (!found) return false;
    }
    for (const TagNameRow& row : kEnglishTagNames)
        if (row.tag >= kQuickTimeNameIdBase && row.tag < kQuickTimeNameIdEnd) return false;
    return true;
}
static_assert(QuickTimeNamesAgree(),
              "quicktime_tags.str holds the keys of exif/quicktime_tags.h at 0xF100 plus their numbers");

// The RW2 names lie in their own range of ids, which the image
// directories' names keep out of.
constexpr bool Rw2NamesInTheirRange() {
    for (const TagNameRow& row : kEnglishRw2TagNames)
        if (row.tag < kRw2NameIdBase || row.tag >= kRw2NameIdBase + kFirstTiffTag) return false;
    for (const TagNameRow& row : kEnglishTagNames)
        if (row.tag >= kRw2NameIdBase && row.tag < kRw2NameIdBase + kFirstTiffTag) return false;
    return true;
}
static_assert(Rw2NamesInTheirRange(), "rw2_tags.str holds ids 0xF001 to 0xF0FD, and tags.str none of them");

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
    for (const TagNameRow& row : kEnglishRw2TagNames)
        if (!IsKey(row.name)) return false;
    for (const TagNameRow& row : kEnglishQuickTimeTagNames)
        if (!IsKey(row.name)) return false;
    for (const TagNameRow& row : kInteroperabilityNames)
        if (!IsKey(row.name)) return false;
    return true;
}
static_assert(AreKeys(), "every English name can stand as a key, unescaped");

}  // namespace

std::string_view EnglishName(TagSpace space, uint16_t tag) {
    if (space == TagSpace::kInteroperability) return FindIn(kInteroperabilityNames, tag);
    const auto id = NameStringId(space, tag);
    if (!id) return {};
    if (space == TagSpace::kRw2) return FindIn(kEnglishRw2TagNames, *id);
    if (space == TagSpace::kQuickTime) return FindIn(kEnglishQuickTimeTagNames, *id);
    return FindEnglish(*id);
}

NumberKey::NumberKey(uint16_t tag) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex_[0] = '0';
    hex_[1] = 'x';
    for (int i = 0; i < 4; ++i) hex_[2 + i] = kDigits[(tag >> (12 - 4 * i)) & 0xF];
}

EntryKey::EntryKey(FileKind file, uint32_t kind, uint16_t tag)
    : name_(EnglishName(TagSpaceOf(file, kind, tag), tag)) {
    if (name_.empty()) number_.emplace(tag);
}

}  // namespace vkb

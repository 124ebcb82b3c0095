/*
 * Turns the names given to -t into selectors and tests entries and summary fields against them.
 * ParseTagSelector fills a selector in one of several shapes: a field, a directory with a key, or
 * a tag number, with or without a directory or key space. Matches tells the shapes apart by which
 * members are set, so the parser and Matches must change together. A selection accepts what at
 * least one of its selectors accepts, and KeepSelected applies that to the paired text and raw
 * rows.
 */
#include "listings/tag_selection.h"

#include <algorithm>
#include <utility>

#include "listings/directory_names.h"
#include "vkbcore.h"

namespace korbu {

// Two names may share a kind. The heading takes the spelling of the row that matched, so "ifd0:"
// is headed "IFD0:" and "tiff:" is headed "Tiff:".
const SelectorDirectory kSelectorDirectories[8] = {
    {"Tiff", VKB_KIND_TIFF},
    {"IFD0", VKB_KIND_TIFF},
    {"Exif", VKB_KIND_EXIF},
    {"GPS", VKB_KIND_GPS},
    {"Interop", VKB_KIND_INTEROPERABILITY},
    {"Interoperability", VKB_KIND_INTEROPERABILITY},
    {"Thumbnail", VKB_KIND_THUMBNAIL},
    {"IFD1", VKB_KIND_THUMBNAIL},
};

namespace {

// "0x" and one to four hexadecimal digits, the key of a tag without a name.
std::optional<uint16_t> TagNumber(std::string_view key) {
    // The length is tested first, so that key[0] and key[1] exist. Four digits at most keep the
    // value within 0xFFFF, and the cast below loses nothing.
    if (key.size() < 3 || key.size() > 6 || key[0] != '0' || (key[1] != 'x' && key[1] != 'X'))
        return std::nullopt;
    unsigned value = 0;
    for (const char c : key.substr(2)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        // For "0x9a" the value is 9, then 9 * 16 + 10 = 154.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<uint16_t>(value);
}

// 'text', for messages. (Appended piece by piece: GCC 12 warns of an
// overlapping copy in the operator+ chain at -O2.)
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

constexpr std::string_view kSummaryPrefix = "summary.";

}  // namespace

// The tag stays 0 here, which is no choice of tag 0: Matches looks at `field` before it looks at
// the tag.
TagSelector SummarySelector(SummaryField field) {
    TagSelector selector;
    selector.field = field;
    selector.heading = NameOf(field);
    return selector;
}

// The order of the tests matters. Field and key selectors both leave `tag` at 0, so they must be
// settled before the numbers are compared.
bool TagSelector::Matches(uint32_t entryKind, uint16_t entryTag, std::string_view entryKey) const {
    if (field) return false;
    if (!key.empty()) return kind == entryKind && EqualsIgnoringCase(key, entryKey);
    if (entryTag != tag) return false;
    // A named directory decides before metadata directories are ruled out below, which lets
    // "IPTC:0x0219" match by number.
    if (kind) return entryKind == *kind;
    // A metadata directory's numbers (IPTC's 2:25 is 0x0219) are no TIFF tags.
    if (IsMetadataDirectory(entryKind)) return false;
    // A bare number has no space and matches in any directory left; a name matches within its own
    // key space.
    return !space || KeySpaceOf(entryKind) == *space;
}

std::string SelectionKey(const RecordEntry& entry) {
    std::string key;
    if (IsMetadataDirectory(entry.directory)) AppendJsonText(key, entry.key);
    return key;
}

std::optional<TagSelector> ParseTagSelector(std::string_view name, std::string& error) {
    // Tags come first: "make" is the tag Make, and the summary field of
    // that name is "summary.make". Fields no tag shares a name with
    // ("gps.latitude", "exposure_time") need no prefix.
    const bool summaryPrefix = name.size() > kSummaryPrefix.size() &&
                               EqualsIgnoringCase(name.substr(0, kSummaryPrefix.size()), kSummaryPrefix);
    const auto field = FindSummaryField(summaryPrefix ? name.substr(kSummaryPrefix.size()) : name);
    // "make" is a field and a tag, so without the prefix it goes on to the tag lookup below.
    if (field && (summaryPrefix || !FindEnglishName(name))) return SummarySelector(*field);
    TagSelector selector;
    std::string_view key = name;
    // The first colon splits the name, so "XMP:dc:subject" gives the directory "XMP" and the key
    // "dc:subject".
    const size_t colon = name.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view directory = name.substr(0, colon);
        key = name.substr(colon + 1);
        for (const DirectoryName& d : kMetadataDirectoryNames) {
            if (!EqualsIgnoringCase(d.name, directory)) continue;
            // Any directory the record names: its entries by key, or by
            // number where the directory numbers them (IPTC:0x0219).
            selector.kind = d.kind;
            selector.heading = std::string(d.name) + ":";
            // An empty key has to be refused: Matches would read it as a selector by number and
            // choose tag 0 of the directory.
            if (key.empty()) {
                error = Quoted(name).append(": no key after the directory");
                return std::nullopt;
            }
            // The key stays empty here, so Matches compares numbers: IPTC's 2:25 is 2 * 256 + 25 =
            // 537, or 0x0219.
            if (const auto number = TagNumber(key)) {
                selector.tag = *number;
                selector.heading += NumberKey(*number).view();
            } else {
                // The key is not looked up in a list of names, so a misspelt one is accepted and
                // simply matches no entry.
                selector.key = std::string(key);
                selector.heading += key;
            }
            return selector;
        }
        for (const SelectorDirectory& d : kSelectorDirectories) {
            if (EqualsIgnoringCase(d.name, directory)) {
                selector.kind = d.kind;
                selector.heading = std::string(d.name) + ":";
                break;
            }
        }
        // The kind is still unset when neither table of directories holds the name.
        if (!selector.kind) {
            error = Quoted(name)
                        .append(": no directory is named ")
                        .append(Quoted(directory))
                        .append(
                            " (Tiff, Exif, GPS, Interop, Thumbnail; IFD0, IFD1; XMP, IPTC, ICC_Profile, "
                            "MakerNote, QuickTime)");
            return std::nullopt;
        }
    }
    if (const auto number = TagNumber(key)) {
        // A number matches its tag in every directory, unless one is named;
        // the heading then gives the tag's name there, if it has one.
        selector.tag = *number;
        selector.heading +=
            selector.kind ? EntryKey(*selector.kind, *number).view() : NumberKey(*number).view();
        return selector;
    }
    const std::optional<KeyedTag> keyed = FindEnglishName(key);
    if (!keyed) {
        error = Quoted(name).append(
            " names no tag: give an English key as --json writes it "
            "(\"Make\", \"GPS:GPSLatitude\"), 0x and the tag number, or a summary field");
        return std::nullopt;
    }
    // The name was looked up without regard to the directory, so a tag of another key space is
    // refused here rather than matching nothing later.
    if (selector.kind && KeySpaceOf(*selector.kind) != keyed->space) {
        error = Quoted(name).append(": the directory has no tag of that name");
        return std::nullopt;
    }
    selector.tag = keyed->tag;
    selector.space = keyed->space;
    selector.heading += EnglishName(keyed->space, keyed->tag);
    return selector;
}

// False when there are no selectors, although an empty selection means that everything is shown:
// callers ask Empty() first.
bool TagSelection::SelectsEntry(uint32_t kind, uint16_t tag, std::string_view key) const {
    for (const TagSelector& selector : selectors_)
        if (selector.Matches(kind, tag, key)) return true;
    return false;
}

// "IPTC:0x0219" does not count, as its selector holds a number and an empty key.
bool TagSelection::SelectsAnyKey() const {
    for (const TagSelector& selector : selectors_)
        if (!selector.key.empty()) return true;
    return false;
}

// An unset `field` equals no value, so tag selectors never match here.
bool TagSelection::SelectsField(SummaryField field) const {
    for (const TagSelector& selector : selectors_)
        if (selector.field == field) return true;
    return false;
}

bool TagSelection::SelectsAnyField() const {
    for (const TagSelector& selector : selectors_)
        if (selector.field) return true;
    return false;
}

// Moves the selected rows to the front in their order, doing the same to both vectors so that they
// stay paired. With rows 0 and 2 of three selected, row 2 is swapped into place 1 and both are cut
// to two.
void KeepSelected(const TagSelection& selection, std::vector<TextRow>& text, std::vector<RawRow>& raw) {
    const size_t n = std::min(text.size(), raw.size());
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!selection.SelectsEntry(text[i].kind, text[i].tag, text[i].key)) continue;
        if (kept != i) {
            std::swap(text[kept], text[i]);
            std::swap(raw[kept], raw[i]);
        }
        ++kept;
    }
    // `kept` is at most the shorter length, so neither vector grows, and rows without a partner
    // are dropped.
    text.resize(kept);
    raw.resize(kept);
}

}  // namespace korbu

#pragma once

// -t NAME / --tag NAME: which entries and summary fields the listings,
// --json and --table show. A name is an English key in any case
// ("DateTimeOriginal", "datetimeoriginal"), optionally after a directory
// ("GPS:GPSLatitude", "Exif:DateTimeOriginal"), a key of a tag without a name
// ("0x9999"), or a summary field ("gps.latitude", "summary.make").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listings/entry_key.h"
#include "file/entry_reader.h"
#include "listings/record_view.h"
#include "listings/summary.h"
#include "listings/text_listing.h"

namespace korbu {

struct TagSelector {
    std::string heading;  // the name in its proper spelling: the table's column heading

    // A summary field, or else entries: of tag `tag`, in directory `kind`
    // when one was named, else in every directory of `space` (of any space
    // when the key was a bare number).
    std::optional<SummaryField> field;
    uint16_t tag = 0;
    std::optional<uint32_t> kind;
    std::optional<KeySpace> space;
    // Of a metadata directory (`kind`): the entries of this key, in any
    // case ("XMP:dc:subject"); empty for a tag.
    std::string key;

    // `entryKey` is the key of a metadata directory's entry, which a tag's
    // number does not choose unless the directory is named with it.
    bool Matches(uint32_t entryKind, uint16_t entryTag, std::string_view entryKey = {}) const;
};

// The selector that `name` spells; nothing and `error` when it names no tag.
// A tag's key wins over a summary field of the same name: "make" is the
// tag, "summary.make" the field.
std::optional<TagSelector> ParseTagSelector(std::string_view name, std::string& error);

// The selector of a summary field, its heading the field's name.
TagSelector SummarySelector(SummaryField field);

class TagSelection {
public:
    void Add(TagSelector selector) { selectors_.push_back(std::move(selector)); }

    // Without selectors everything is shown.
    bool Empty() const { return selectors_.empty(); }
    const std::vector<TagSelector>& selectors() const { return selectors_; }

    bool SelectsEntry(uint32_t kind, uint16_t tag, std::string_view key = {}) const;
    // Whether a selector chooses entries by key, which only the record gives.
    bool SelectsAnyKey() const;
    bool SelectsField(SummaryField field) const;
    bool SelectsAnyField() const;

private:
    std::vector<TagSelector> selectors_;
};

// Keeps the entries `selection` selects, each with its raw row (`raw[i]`
// is the entry of `text[i]`); both end up as long as the shorter was.
void KeepSelected(const TagSelection& selection, std::vector<TextRow>& text, std::vector<RawRow>& raw);

// The directory names a selector takes before ':' (any case), with the
// kind each stands for: the listing's names, JSON's "Interoperability", and
// IFD0 and IFD1, as TIFF numbers the image directories.
struct SelectorDirectory {
    std::string_view name;
    uint32_t kind;
};
extern const SelectorDirectory kSelectorDirectories[8];

// The key of a record's entry, unescaped, for a selection by key; empty
// for the entries of the Exif directories.
std::string SelectionKey(const RecordEntry& entry);

}  // namespace korbu

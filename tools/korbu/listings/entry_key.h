#pragma once

// The English names korbu reads in -t and writes as the table's headings:
// the keys the library's record gives its entries, as the English module
// names them (generated from langres/enu/tags.str at build time), looked up
// by directory: a GPS tag number means something else in the other
// directories, and the Interoperability directory has names of its own.
// Each entry's key itself is the record's; the library checks that every
// name can stand as one.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korbu {

// The families of directories that share one numbering of tags.
enum class KeySpace {
    kImage,             // Tiff (IFD0), Exif and Thumbnail (IFD1)
    kGps,               // GPS
    kInteroperability,  // Interoperability
};

KeySpace KeySpaceOf(uint32_t kind);

// The key of a tag by its number alone: "0x" and four lowercase
// hexadecimal digits.
class NumberKey {
public:
    explicit NumberKey(uint16_t tag);
    std::string_view view() const { return {hex_, 6}; }

private:
    char hex_[6];
};

// The key of tag `tag` of a directory of kind `kind`: its English name, or,
// for a tag without one, "0x" and four lowercase hexadecimal digits, as the
// listing names it. Either is letters, digits and '-' only (the build checks
// the names), so JSON takes it without escaping.
class EntryKey {
public:
    EntryKey(uint32_t kind, uint16_t tag);
    std::string_view view() const { return name_.empty() ? std::string_view(number_->view()) : name_; }

private:
    std::string_view name_;
    std::optional<NumberKey> number_;  // only for a tag without a name
};

// The English name of `tag` in `space`; empty when it has none.
std::string_view EnglishName(KeySpace space, uint16_t tag);

struct KeyedTag {
    KeySpace space;
    uint16_t tag;
};

// The tag whose English name is `name`, in any case; nothing when no
// directory has a tag of that name.
std::optional<KeyedTag> FindEnglishName(std::string_view name);

// `a` and `b` equal but for the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace korbu

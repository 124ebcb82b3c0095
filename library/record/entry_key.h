#pragma once

// The stable key of an entry: its English tag name, whatever language the
// record's names and values are in, so that scripts can look entries up by
// name. The names are the English module's own (generated from
// langres/enu/tags.str and rw2_tags.str at build time), looked up by the
// numbering the tag belongs to (exif/tag_space.h): a GPS tag number means
// something else in the other directories, an RW2's IFD0 has small tags of
// its own, and the Interoperability directory has names of its own.

#include <cstdint>
#include <optional>
#include <string_view>

#include "exif/file_kind.h"
#include "exif/tag_space.h"

namespace vkb {

// The key of a tag by its number alone: "0x" and four lowercase
// hexadecimal digits.
class NumberKey {
public:
    explicit NumberKey(uint16_t tag);
    std::string_view view() const { return {hex_, 6}; }

private:
    char hex_[6];
};

// The key of tag `tag` of a directory of kind `kind` in a file of kind
// `file`: its English name, or, for a tag without one, "0x" and four
// lowercase hexadecimal digits, as the listing names it. Either is letters,
// digits and '-' only (the build checks the names), so JSON takes it
// without escaping.
class EntryKey {
public:
    EntryKey(FileKind file, uint32_t kind, uint16_t tag);
    std::string_view view() const { return name_.empty() ? std::string_view(number_->view()) : name_; }

private:
    std::string_view name_;
    std::optional<NumberKey> number_;  // only for a tag without a name
};

// The English name of `tag` in `space`; empty when it has none.
std::string_view EnglishName(TagSpace space, uint16_t tag);

}  // namespace vkb

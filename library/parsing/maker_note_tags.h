#pragma once

// The names of the entries of each maker's note: one table per maker (and
// per sub-directory), from the public documentation of these formats. The
// record's key is the table's English name; the name shown is the language
// module's string at the table's id base plus the row's id
// (langres/*/maker_note_tags.str). Tags not in a table are named by their
// number, "0x1234", as the Exif directories' unnamed tags are.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "exif/maker_note_layout.h"
#include "exif/tag_space.h"
#include "exif/tiff_types.h"

namespace vkb {

// The string ids of the maker notes' names: exif/tag_space.h.

struct MakerTag {
    uint16_t tag;
    uint8_t id;  // the name's string id less the table's base; never 0
    std::string_view key;
};

struct MakerTagTable {
    uint16_t nameIdBase;
    std::span<const MakerTag> tags;  // by tag, ascending
};

// The table of the directory of `kind` (kIfdMakerNote or one of its
// sub-directories) of a note of `family`; empty for a family without one.
MakerTagTable MakerTagsOf(MakerFamily family, IfdKind kind);

// The row of `tag` in `table`, if it has one.
const MakerTag* FindMakerTag(const MakerTagTable& table, uint16_t tag);

// Every table, for the checks that the modules name every row.
std::span<const MakerTagTable> AllMakerTagTables();

}  // namespace vkb

#pragma once

// One file as one line of JSON (JSON Lines): the record the library made of
// it (docs/json.md describes every field), as it stands, or cut to what -t
// selects.

#include <string>
#include <string_view>

#include "listings/record_view.h"
#include "listings/tag_selection.h"

namespace korbu {

// The members that name a file korbu read under a name that is not UTF-8,
// which the library saw under another: "path" with the bytes that are not
// UTF-8 replaced, and "path_hex" with them all, each followed by a comma.
std::string PathMembers(std::string_view path);

// Appends the line of one file, ended by a newline: `record` with
// `pathMembers` (when the record leaves the path to korbu) put first, and
// with a selection only the entries and summary fields it selects
// (`view` is then `record` taken apart).
void AppendJsonLine(std::string& line, std::string_view record, std::string_view pathMembers,
                    const RecordView* view, const TagSelection& selection);

}  // namespace korbu

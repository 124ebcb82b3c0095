#pragma once

#include <string>
#include <string_view>

namespace korbu {

// A text as it may go to a terminal: control characters are shown, not sent
// ("\n", "\r", "\t", other C0 controls and DEL as "\x1b"), C1 controls as
// "\u009b", the bidirectional controls (U+202A to U+202E, U+2066 to
// U+2069) as "\u202e", and bytes that are not UTF-8 as "\xff". Everything else, the
// backslash included, stays as it is; the result is valid UTF-8 and holds
// no control character, so a value cannot move the cursor, change colours
// or break the line it is listed on.
std::string VisibleText(std::string_view text);

// VisibleText(text) without a copy where it is the text itself (printable
// ASCII, the common case): `text`, or `scratch` holding what is shown.
std::string_view VisibleTextIn(std::string_view text, std::string& scratch);

// VisibleText(text) with every backslash doubled, appended to `out`: a cell
// of a tab-separated table, where "\t" must be a tab of the cell and "\\t"
// a backslash before a t, so that the cell reads back as it was.
void AppendVisibleCell(std::string& out, std::string_view text);

}  // namespace korbu

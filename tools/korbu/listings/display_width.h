#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korbu {

// Columns one character takes on a terminal: 2 for East Asian wide and
// full-width characters, 0 for combining marks, 1 for everything else.
size_t CodePointWidth(char32_t code);

// Columns a UTF-8 text takes on a terminal: East Asian wide and full-width
// characters take two, combining marks none, everything else one. Bytes that
// are not valid UTF-8 count one column each.
size_t DisplayWidth(std::string_view text);

// The text followed by blanks up to `width` columns (unchanged when wider).
std::string PadToWidth(std::string_view text, size_t width);

// PadToWidth(text, width) appended to `out`, in the room it already has;
// the columns it takes.
size_t AppendPadded(std::string& out, std::string_view text, size_t width);

}  // namespace korbu

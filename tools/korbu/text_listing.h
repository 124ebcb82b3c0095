#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace korbu {

// One entry as NextEntry's text mode hands it over.
struct TextRow {
    uint32_t kind = 0;
    uint16_t tag = 0;
    std::string name;
    std::string value;
};

// The short name of a directory kind: Tiff, Exif, GPS, Interop, Thumbnail,
// or the number for a kind the library does not make.
std::string KindName(uint32_t kind);

// The rows as a table for a terminal: a heading line, then kind, tag, name
// and value per line, the columns aligned by display width. Names wider than
// 40 columns push their value to the right rather than widen every row.
// Line breaks and tabs inside a text are shown as blanks. Written to `out`
// line by line.
void WriteListing(const std::vector<TextRow>& rows, std::FILE* out);

}  // namespace korbu

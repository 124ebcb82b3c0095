#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korbu {

// One entry as NextEntry's text mode hands it over, with its type and count
// from raw mode.
struct TextRow {
    uint32_t kind = 0;
    uint16_t tag = 0;
    std::string name;
    std::string value;
    uint16_t type = 0;
    uint32_t count = 0;
    // A metadata directory's entry: its key ("dc:subject"), which -t
    // chooses it by; empty for the Exif directories' entries.
    std::string key;
};

// How the table shows long values.
struct ListingStyle {
    // Every value whole, on one line: binary data as its byte list too.
    bool full = false;
    // Otherwise a value is wrapped so that its lines keep within this many
    // columns (the value column gets at least kNarrowestValue of them).
    size_t lineWidth = 160;
};

inline constexpr size_t kNarrowestValue = 24;

// Binary data longer than this many bytes is told by its size in the table.
inline constexpr uint32_t kLongestBinaryShown = 64;

// The value text of `row` as the table shows it, before wrapping: a BYTE or
// UNDEFINED value of more than kLongestBinaryShown bytes that the library
// rendered as a byte list (a MakerNote, an ICC profile, an XMP packet
// stored as bytes) is "(N bytes of binary data)" unless `full`; control
// characters are shown as VisibleText shows them.
std::string ShownValue(const TextRow& row, bool full);

// `text` (without control characters) cut into lines of at most `width`
// columns: after the last blank that fits, or, in a word longer than a
// line, where the width ends. The blank at a break is dropped.
std::vector<std::string_view> WrapLines(std::string_view text, size_t width);

// The rows as a table for a terminal: a heading line, then directory, tag,
// name and value per entry, the columns aligned by display width. Names
// wider than 40 columns push their value to the right rather than widen
// every row. Long values continue on lines of their own below the value
// column. Written to `out` line by line.
void WriteListing(const std::vector<TextRow>& rows, const ListingStyle& style, std::FILE* out);

}  // namespace korbu

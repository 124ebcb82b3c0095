#include "listings/display_width.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

namespace korbu {

namespace {

struct Range {
    char32_t first, last;
};

// The wide and full-width blocks: Hangul Jamo, CJK from the radicals to Yi,
// Hangul syllables, compatibility ideographs, vertical and compatibility
// forms, full-width forms, and the supplementary ideographic planes.
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

constexpr Range kZero[] = {
    {0x0300, 0x036F}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},
};

template <size_t N>
bool In(const Range (&ranges)[N], char32_t c) {
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

}  // namespace

size_t CodePointWidth(char32_t code) {
    // Below the first range of either table every character takes one
    // column: the common case, tested first.
    if (code < kZero[0].first) return 1;
    return In(kZero, code) ? 0 : In(kWide, code) ? 2 : 1;
}

size_t DisplayWidth(std::string_view text) {
    // ASCII, the common case, is one column a byte.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text.size();
    // Invalid bytes become U+FFFD first, one column each.
    std::string replaced;
    if (!utf8::is_valid(text.begin(), text.end())) {
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(replaced));
        text = replaced;
    }
    size_t width = 0;
    for (auto it = text.begin(); it != text.end();) width += CodePointWidth(utf8::unchecked::next(it));
    return width;
}

size_t AppendPadded(std::string& out, std::string_view text, size_t width) {
    out += text;
    const size_t have = DisplayWidth(text);
    if (have >= width) return have;
    out.append(width - have, ' ');
    return width;
}

std::string PadToWidth(std::string_view text, size_t width) {
    std::string out;
    AppendPadded(out, text, width);
    return out;
}

}  // namespace korbu

#include "display_width.h"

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
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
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

size_t DisplayWidth(std::string_view text) {
    // Most names and values are ASCII, one column a byte.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text.size();
    // Invalid bytes become U+FFFD first, one column each.
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    size_t width = 0;
    for (auto it = valid.begin(); it != valid.end();) {
        const char32_t code = utf8::unchecked::next(it);
        width += In(kZero, code) ? 0 : In(kWide, code) ? 2 : 1;
    }
    return width;
}

std::string PadToWidth(std::string_view text, size_t width) {
    std::string out(text);
    const size_t have = DisplayWidth(text);
    if (have < width) out.append(width - have, ' ');
    return out;
}

}  // namespace korbu

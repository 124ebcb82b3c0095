#include <gtest/gtest.h>

#include "listings/display_width.h"

namespace {

struct WidthCase {
    const char* text;
    size_t width;
};

constexpr WidthCase kWidths[] = {
    {"", 0},
    {"Make", 4},
    {"メーカー名", 10},  // katakana and kanji: two columns each
    {"F値", 3},
    {"ＡＢ", 4},       // full-width Latin
    {"e\xcc\x81", 1},  // e and a combining acute
    {"\xff\xfe"
     "a",
     3},  // bytes that are not UTF-8: one column each
    {"35度39分", 8},
};

TEST(DisplayWidth, CountsTerminalColumns) {
    for (const WidthCase& c : kWidths) EXPECT_EQ(korbu::DisplayWidth(c.text), c.width) << c.text;
}

TEST(DisplayWidth, PadsToColumnsNotBytes) {
    EXPECT_EQ(korbu::PadToWidth("F値", 6), "F値   ");
    EXPECT_EQ(korbu::PadToWidth("Make", 2), "Make");
}

}  // namespace

/*
 * Checks a text of fixed capacity that cuts what does not fit instead of writing past its end. The
 * capacity counts the closing zero, so a BoundedText<8> holds 7 characters. Appends report whether
 * everything went in, and numbers are cut in the same way as strings. Edits that shorten or
 * replace are held to the present length, and the text stays terminated throughout.
 */
#include "rendering/bounded_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

using vkb::BoundedText;

TEST(BoundedText, AppendThatFitsReportsWhole) {
    BoundedText<8> text;
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_TRUE(text.Append("abc"));
    EXPECT_TRUE(text.Append('d'));
    EXPECT_EQ(text.view(), "abcd");
    EXPECT_STREQ(text.c_str(), "abcd");
    EXPECT_TRUE(text.Append("efg"));  // exactly 7 characters: full, not cut
    EXPECT_TRUE(text.full());
    EXPECT_EQ(text.view(), "abcdefg");
}

TEST(BoundedText, AppendThatDoesNotFitWritesWhatFitsAndReportsCut) {
    BoundedText<8> text;
    EXPECT_TRUE(text.Append("abcde"));
    // Five characters are in and two places are left, so "fg" is kept and "hij" dropped.
    EXPECT_FALSE(text.Append("fghij"));
    EXPECT_EQ(text.view(), "abcdefg");
    EXPECT_EQ(text.c_str()[7], '\0');  // terminated at the last byte
    EXPECT_FALSE(text.Append("x"));    // a full text takes nothing more
    // Nothing is lost by appending an empty string, so it reports whole even on a full text.
    EXPECT_TRUE(text.Append(""));
    EXPECT_EQ(text.view(), "abcdefg");
}

TEST(BoundedText, NumbersMatchPrintf) {
    struct Case {
        int64_t v;
        unsigned width;
    };
    // The width counts the minus sign, as in printf: -7 at width 4 gives "-007". A number longer
    // than its width, such as 123 at 2, is written in full.
    for (const Case c : {Case{0, 1}, Case{7, 2}, Case{-7, 2}, Case{-7, 4}, Case{123, 2}, Case{5, 9},
                         Case{-2147483648LL, 1}, Case{2147483647, 3}}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%0*lld", static_cast<int>(c.width),
                      static_cast<long long>(c.v));
        BoundedText<64> text;
        text.AppendPadded(c.v, c.width);
        EXPECT_EQ(text.view(), expected) << c.v << " width " << c.width;
    }
    for (const uint32_t v : {0u, 1u, 0xa0u, 0xffffu, 0x10000u, 0xffffffffu}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "0x%04x", v);
        BoundedText<64> text;
        text.Append("0x");
        text.AppendHex(v, 4);
        EXPECT_EQ(text.view(), expected);
    }
    BoundedText<64> text;
    // The smallest int64_t has no positive counterpart, so digits taken from a plainly negated
    // value would overflow here.
    text.AppendDecimal(std::numeric_limits<int64_t>::min());
    text.Append(' ');
    text.AppendUnsigned(4294967295u);
    EXPECT_EQ(text.view(), "-9223372036854775808 4294967295");
}

TEST(BoundedText, NumberThatDoesNotFitIsCutLikeText) {
    BoundedText<6> text;
    text.Append("ab");
    // Room for five characters, two of them used: "-12" still fits and "345" is lost.
    EXPECT_FALSE(text.AppendDecimal(-12345));
    EXPECT_EQ(text.view(), "ab-12");
}

TEST(BoundedText, CutBackSetLengthAndReplace) {
    BoundedText<16> text;
    text.Append("a, b, ");
    text.CutBack(2);
    EXPECT_EQ(text.view(), "a, b");
    // Cutting more than the four characters present empties the text; the length must not wrap
    // below zero.
    text.CutBack(10);
    EXPECT_EQ(text.view(), "");
    text.Append("abc");
    text.SetLength(5);  // longer than the text: no change
    EXPECT_EQ(text.view(), "abc");
    text.Replace(1, ';');
    text.Replace(3, 'x');  // past the text: no change
    EXPECT_EQ(text.view(), "a;c");
    EXPECT_STREQ(text.c_str(), "a;c");
}

TEST(BoundedText, ValueTextHoldsAtMost65535Characters) {
    auto text = std::make_unique<vkb::ValueText>();
    const std::string block(65535, 'x');
    EXPECT_TRUE(text->Append(block));
    EXPECT_EQ(text->size(), 65535u);
    EXPECT_FALSE(text->Append("y"));
    // The length found by strlen shows that the refused append left the closing zero in place
    // behind the last character.
    EXPECT_EQ(std::strlen(text->c_str()), 65535u);
}

}  // namespace

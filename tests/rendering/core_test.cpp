// The common machinery of rendering: number primitives, trimming and
// copying, lists, the choice of renderer by type and the generic rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <limits>
#include <string>

#include "render_fixture.h"
#include "rendering/lists.h"
#include "rendering/number_format.h"
#include "rendering/text_pieces.h"

namespace {

using namespace vkbtest;
using vkb::ValueText;

// A power of ten yields its exponent, and every other denominator yields 0. The denominator 1 also
// yields 0, so a caller can't tell it from 2 or 60 and writes no decimals for either. The rows
// from 2147483648 up lie past the signed 32-bit range and check that the argument is handled as
// unsigned.
TEST(DecimalDigits, PowersOfTenGiveTheirExponentEverythingElseZero) {
    const struct {
        uint32_t d;
        int32_t k;
    } cases[] = {{1, 0},          {10, 1},  {100, 2},         {1000, 3},        {100000, 5},
                 {1000000000, 9}, {0, 0},   {2, 0},           {60, 0},          {1024, 0},
                 {1001, 0},       {999, 0}, {2147483648u, 0}, {4294967295u, 0}, {2147483647, 0}};
    for (const auto& c : cases) EXPECT_EQ(vkb::DecimalDigits(c.d), c.k) << c.d;
}

TEST(SplitDecimal, RoundsHalfUnitAwayFromZero) {
    const struct {
        double v;
        int32_t scale;
        int64_t whole;
        int32_t fraction;
    } cases[] = {{2.8, 10, 2, 8},
                 {-0.6667, -100, 0, 67},
                 {59.96, 10, 60, 0},
                 {0.125, 1000, 0, 125},
                 {2.5, 1, 3, 0},
                 {-1.5, -100, -1, 50},
                 {4294967295.0, 1, 4294967295LL, 0}};
    for (const auto& c : cases) {
        const auto split = vkb::SplitDecimal(c.v, c.scale);
        EXPECT_EQ(split.whole, c.whole) << c.v << " / " << c.scale;
        EXPECT_EQ(split.fraction, c.fraction) << c.v << " / " << c.scale;
    }
    // The quotient -2/3 is the -0.6667 of the table, so both entry points must agree on 0 and 67.
    const auto viaRatio = vkb::SplitRatio(-2, 3, -100);
    EXPECT_EQ(viaRatio.whole, 0);
    EXPECT_EQ(viaRatio.fraction, 67);
}

// Converting a double outside the target's range to an integer is undefined in C++, so the limits
// have to be applied before the cast. Values too large end at the int64 maximum, values too small
// at the minimum, and NaN becomes 0. An infinite value must also give the fraction 0, because
// subtracting the whole part from infinity leaves infinity.
TEST(SplitDecimal, ValuesBeyondTheIntegerRangeSaturateWithoutUndefinedConversion) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(vkb::SplitDecimal(inf, 10).whole, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(vkb::SplitDecimal(inf, 10).fraction, 0);
    EXPECT_EQ(vkb::SplitDecimal(-inf, -10).whole, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(vkb::SplitDecimal(1e300, 1).whole, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(vkb::SplitDecimal(std::nan(""), 1).whole, 0);
    EXPECT_EQ(vkb::TruncateToInt64(-1e300), std::numeric_limits<int64_t>::min());
}

// Texts of one or two blanks keep them, while three blanks shrink to nothing and "ab " loses its
// blank. Only spaces count: the tab in "a\t " stops the trimming, and leading spaces stay.
TEST(TextPieces, TrimTrailingSpacesLeavesShortTextsAndOtherWhiteSpace) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"abc   ", "abc"}, {" ", " "},     {"  ", "  "}, {"   ", ""}, {"ab ", "ab"},
                 {"a\t ", "a\t"},   {"a\t", "a\t"}, {" a", " a"}, {"", ""}};
    for (const auto& c : cases) {
        vkb::BoundedText<32> text;
        text.Append(c.in);
        vkb::TrimTrailingSpaces(text);
        EXPECT_EQ(text.view(), c.out) << '"' << c.in << '"';
    }
}

// The function takes off two characters without looking at them, so "ab" becomes empty just as "a,
// b, " loses its separator. List writers can therefore append ", " after each item and call this
// once at the end. A text of one character or none has nothing to give and stays as it is.
TEST(TextPieces, DropTrailingSeparatorOnlyFromTextsLongerThanOne) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"a, b, ", "a, b"}, {"ab", ""}, {"a", "a"}, {"", ""}};
    for (const auto& c : cases) {
        vkb::BoundedText<32> text;
        text.Append(c.in);
        vkb::DropTrailingSeparator(text);
        EXPECT_EQ(text.view(), c.out) << '"' << c.in << '"';
    }
}

// A ShortText holds 31 characters. The same object takes all three loads, so each load must
// replace what the one before left: the missing string has to clear "ab" rather than leave it
// standing.
TEST(TextPieces, LoadTextCutsToCapacityAndMissingStringsAreEmpty) {
    FakeTexts texts;
    // The explicit length 5 is needed because the constructor from a plain C string would stop at
    // the NUL, and the cut at the NUL would go untested.
    texts.Set(1000, std::string(40, 'x')).Set(1001, std::string("ab\0cd", 5)).Remove(1002);
    vkb::ShortText text;
    vkb::LoadText(texts, 1000, text);
    EXPECT_EQ(text.view(), std::string(31, 'x'));
    vkb::LoadText(texts, 1001, text);
    EXPECT_EQ(text.view(), "ab");
    vkb::LoadText(texts, 1002, text);
    EXPECT_EQ(text.view(), "");
}

// The NUL ends the value before the blanks are trimmed, so "two" is not reached and the blanks in
// front of the NUL count as trailing.
TEST(TextPieces, CopyTrimmedTakesTheFirstStringWithoutTrailingBlanks) {
    auto out = std::make_unique<ValueText>();
    vkb::CopyTrimmed(ByteValues(std::string("one  \0two", 9)), *out);
    EXPECT_EQ(out->view(), "one");
}

// A rational gets as many decimals as its denominator has zeros: 5/100 gives "0.05" and 300/100
// gives "3.00". Other denominators give a rounded whole number, so 1/3 is "0" and 2/3 is "1". BYTE
// and UNDEFINED values appear as text or as a hex list depending on their bytes:
// "\xc3\xa9t\xc3\xa9" is valid UTF-8 and stays text, while "\xd7x" is not and becomes hex. A
// DOUBLE takes two words, the low one first.
TEST(GenericRules, ByTypeAsThePeopleReadThem) {
    const struct {
        const char* what;
        uint16_t type;
        vkb::ValueArray values;
        const char* text;
    } cases[] = {
        {"SHORT hex list", vkb::kTypeShort, WordValues({1, 160}), "0x0001, 0x00a0"},
        {"LONG past four digits", vkb::kTypeLong, WordValues({0x10000}), "0x10000"},
        {"SLONG -1 as unsigned hex", vkb::kTypeSLong, WordValues({0xffffffff}), "0xffffffff"},
        {"UNDEFINED text", vkb::kTypeUndefined, ByteValues(std::string("AB\0CD", 5)), "AB"},
        {"UNDEFINED data", vkb::kTypeUndefined, ByteValues(std::string("\0\x01\x02", 3)), "0x00, 0x01, 0x02"},
        {"BYTE data", vkb::kTypeByte, ByteValues("\x80\xff"), "0x80, 0xff"},
        {"BYTE Latin-1 sign", vkb::kTypeByte, ByteValues("\xd7x"), "0xd7, 0x78"},
        {"BYTE UTF-8 letter", vkb::kTypeByte, ByteValues("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9"},
        {"ASCII trimmed", vkb::kTypeAscii, ByteValues("abc   "), "abc"},
        {"ASCII one blank", vkb::kTypeAscii, ByteValues(" "), " "},
        {"ASCII from a symbol", vkb::kTypeAscii, ByteValues("#1"), "#1"},
        {"RATIONAL 1/3", vkb::kTypeRational, PairValues({{1, 3}}), "0"},
        {"RATIONAL 2/3", vkb::kTypeRational, PairValues({{2, 3}}), "1"},
        {"RATIONAL 125/1000", vkb::kTypeRational, PairValues({{125, 1000}}), "0.125"},
        {"RATIONAL 5/100", vkb::kTypeRational, PairValues({{5, 100}}), "0.05"},
        {"RATIONAL 72/1", vkb::kTypeRational, PairValues({{72, 1}}), "72"},
        {"RATIONAL 300/100", vkb::kTypeRational, PairValues({{300, 100}}), "3.00"},
        {"RATIONAL half rounds up", vkb::kTypeRational, PairValues({{5, 2}}), "3"},
        {"RATIONAL list", vkb::kTypeRational, PairValues({{28, 10}, {35, 10}}), "2.8, 3.5"},
        {"RATIONAL unsigned high", vkb::kTypeRational, PairValues({{0xffffffff, 1}}), "4294967295"},
        {"SRATIONAL -15/10", vkb::kTypeSRational, SignedPairValues({{-15, 10}}), "-1.5"},
        {"SRATIONAL -7/10", vkb::kTypeSRational, SignedPairValues({{-7, 10}}), "-0.7"},
        {"SRATIONAL -5/2", vkb::kTypeSRational, SignedPairValues({{-5, 2}}), "-3"},
        {"SRATIONAL -1/3", vkb::kTypeSRational, SignedPairValues({{-1, 3}}), "0"},
        {"SRATIONAL negative denominator", vkb::kTypeSRational, SignedPairValues({{3, -1}}), "-3"},
        {"SBYTE signed list", vkb::kTypeSByte, ByteValues("\xfb\x05"), "-5, 5"},
        {"SSHORT signed list", vkb::kTypeSShort, WordValues({0xfffffffb, 5}), "-5, 5"},
        {"FLOAT shortest", vkb::kTypeFloat, WordValues({0x3fc00000, 0xbe800000}), "1.5, -0.25"},
        {"DOUBLE shortest", vkb::kTypeDouble, WordValues({0, 0x3ff80000}, 1), "1.5"},
        {"unknown type", 13, WordValues({1}), ""},
    };
    for (auto& c : cases) {
        auto values = std::move(c.values);
        EXPECT_EQ(Render(0xC000, c.type, std::move(values)), c.text) << c.what;
    }
}

// With a null value array the result is empty both for 0 and for 5 in the fourth field, also for
// tags that have a rule of their own.
TEST(GenericRules, NoValuesGiveAnEmptyTextWhateverTheType) {
    FakeTexts texts;
    for (const uint16_t type : {1, 2, 3, 4, 5, 7, 9, 10}) {
        for (const uint16_t tag : {0x9209, 0x829A, 0x0112, 0xA302, 0xC000}) {
            ValueText out;
            // The leftover text shows that RenderValue clears its output even when it has nothing
            // to write, so a caller can reuse one buffer for many entries.
            out.Append("stale");
            vkb::RenderValue({vkb::kIfdExif, tag, type, 0, false}, nullptr, texts, out);
            EXPECT_EQ(out.view(), "") << "type " << type << " tag " << tag;
            out.Append("stale");
            vkb::RenderValue({vkb::kIfdExif, tag, type, 5, false}, nullptr, texts, out);
            EXPECT_EQ(out.view(), "") << "type " << type << " tag " << tag;
        }
    }
}

// The item of the generic rational list as a printf of a format built at
// run time would write it, for values whose integer part fits 32 bits.
std::string PrintfRationalItem(uint32_t n, uint32_t d, bool isUnsigned) {
    // The same two words are read as unsigned or as two's complement numbers, so 0xFFFFFFF6 is
    // 4294967286 in one case and -10 in the other.
    const double v = isUnsigned ? double(n) / double(d) : double(int32_t(n)) / double(int32_t(d));
    const int32_t k = vkb::DecimalDigits(d);
    const int32_t s = vkb::PowerOfTen(k);
    char format[32];
    // For the denominator 100 the built format is "%d.%02d, ". The zero padding keeps the
    // fraction's place value: 5/100 has the fraction 5 and has to read "0.05", not "0.5".
    if (k > 0)
        std::snprintf(format, sizeof format, "%s%d%s", "%d.%0", k, "d, ");
    else
        std::snprintf(format, sizeof format, "%s", "%d, ");
    // The signed scale rounds away from zero and also makes the fraction positive. For -15/10 the
    // scale is -10 and h is -1.55, so whole is -1 and -0.55 times -10 is 5.5, cut to 5: "-1.5, ".
    const int32_t scale = v < 0 ? -s : s;
    const double h = v + 0.5 / scale;
    const int whole = static_cast<int>(h);
    const int fraction = static_cast<int>(static_cast<int64_t>((h - whole) * scale));
    char item[32];
    std::snprintf(item, sizeof item, format, whole, fraction);
    // "%d" prints a whole part of 0 without a sign, so the minus of -7/10 has to be put in front
    // by hand. Without decimals none is added, which is why -1/3 reads "0" and not "-0".
    return (v < 0 && whole == 0 && k > 0 ? "-" : "") + std::string(item);
}

TEST(GenericRules, RationalItemsMatchPrintfWithBuiltFormats) {
    // The fixed seed makes each run draw the same sequence, so a failing pair comes up again in
    // the next run.
    std::mt19937 random(12345);
    // Powers of ten exercise each number of decimals from 0 to 9, and the others take the path
    // without decimals. The last one is -10 when read as signed, so it turns positive numerators
    // into negative quotients.
    const uint32_t denominators[] = {1,       2,        3,         10,         100, 1000, 10000, 100000,
                                     1000000, 10000000, 100000000, 1000000000, 7,   60,   1024,  0xFFFFFFF6u};
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t d = denominators[random() % std::size(denominators)];
        // About a quarter of the numerators use all 32 bits and so can be negative when read as
        // signed. The rest stay below 100000, where small quotients and their fractions are
        // common.
        const uint32_t n = random() % 4 == 0 ? random() : random() % 100000;
        for (const bool isUnsigned : {true, false}) {
            const double v = isUnsigned ? double(n) / double(d) : double(int32_t(n)) / double(int32_t(d));
            // The reference casts the whole part to int, which is defined only within 32 bits. The
            // limit of 2e9 stays below 2147483647 with room for the rounding.
            if (std::fabs(v) > 2e9) continue;
            auto out = std::make_unique<ValueText>();
            vkb::AppendRationalItem(*out, n, d, isUnsigned);
            ASSERT_EQ(out->view(), PrintfRationalItem(n, d, isUnsigned)) << n << "/" << d;
            ++compared;
        }
    }
    // At most 40000 comparisons are possible. The lower bound keeps the test from passing with
    // most pairs skipped.
    EXPECT_GT(compared, 30000);
}

// 10922 items of 6 characters fill 65532 characters; the next one is cut
// after 3, and the list loses its last two characters.
TEST(GenericRules, HexByteListLongerThanTheTextStopsAt65533Characters) {
    // The first byte stays 0, so there is no text in front of the first NUL and the value is shown
    // as a hex list.
    std::string bytes(20000, '\0');
    for (size_t i = 1; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 256);
    const std::string text = Render(0x927C, vkb::kTypeUndefined, ByteValues(bytes));
    ASSERT_EQ(text.size(), 65533u);
    EXPECT_EQ(text.substr(0, 12), "0x00, 0x01, ");
    // Item 10921 is byte 0xa9; item 10922 (0xaa) was cut to "0x", "0" ... less two.
    EXPECT_EQ(text.substr(text.size() - 7), "0xa9, 0");
}

TEST(GenericRules, AListThatJustFitsKeepsAllItsItems) {
    // 10922 items take 65532 characters, and no item was cut.
    const std::string text = Render(0x927C, vkb::kTypeUndefined, ByteValues(std::string(10922, '\0')));
    // Here the two characters dropped are the real separator: 65532 - 2 = 65530, and the last item
    // stays whole.
    EXPECT_EQ(text.size(), 65530u);
    EXPECT_EQ(text.substr(text.size() - 6), ", 0x00");
}

TEST(GenericRules, HugeCountsCostOneFullTextAndReadZerosPastTheBytesRead) {
    // A value that claims 2^31 - 1 bytes of which 3 were read.
    const std::string bytes =
        Render(0x927C, vkb::kTypeUndefined, ByteValues(std::string("\0\x01\x02", 3), 0x7fffffff));
    ASSERT_EQ(bytes.size(), 65533u);
    EXPECT_EQ(bytes.substr(0, 24), "0x00, 0x01, 0x02, 0x00, ");

    // 2^29 - 1 LONG words ("0x0000, " is 8 characters: 8191 items, then a cut one).
    const std::string words = Render(0xC000, vkb::kTypeLong, WordValues({7}, (1u << 29) - 1));
    ASSERT_EQ(words.size(), 65533u);
    EXPECT_EQ(words.substr(0, 16), "0x0007, 0x0000, ");
    // The 8191 whole items fill 65528 characters and leave room for 7 more, "0x0000,". Dropping
    // the last two leaves "0x000".
    EXPECT_EQ(words.substr(words.size() - 13), "0x0000, 0x000");

    // 2^28 - 1 rationals: pairs past the bytes read are 0/0, shown as 0/1.
    const std::string pairs = Render(0xC000, vkb::kTypeRational, PairValues({{15, 10}}, (1u << 28) - 1));
    // "1.5, " takes 5 characters, and the remaining 65530 hold 21843 items of "0, " and the first
    // character of one more. The full 65535 less two gives 65533.
    ASSERT_EQ(pairs.size(), 65533u);
    EXPECT_EQ(pairs.substr(0, 9), "1.5, 0, 0");
}

}  // namespace

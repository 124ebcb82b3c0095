// RATIONAL and SRATIONAL entries: exposure, aperture, lengths, GPS, lens,
// and the changes the renderer makes to the values in place.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render_fixture.h"

namespace {

using namespace vkbtest;
using vkb::kTypeRational;
using vkb::kTypeSRational;

// One row of a table. `pairs` holds the raw 32-bit words, so a negative number goes through Neg().
// The last two fields have defaults, and a row that needs another type must spell out `noUnits` as
// well.
struct Case {
    const char* what;
    uint16_t tag;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    std::string text;
    bool noUnits = false;
    uint16_t type = kTypeRational;
};

// The conversion wraps modulo 2^32, giving the two's complement word a file would hold: Neg(-3) is
// 4294967293.
constexpr uint32_t Neg(int32_t v) {
    return static_cast<uint32_t>(v);
}

// Renders each row on its own and names it on failure through `what`. The directory applies to the
// whole table, since some rules depend on it; GPS rows need kIfdGps passed in.
void Check(const std::vector<Case>& cases, const FakeTexts& texts = FakeTexts(),
           vkb::IfdKind directory = vkb::kIfdExif) {
    for (const auto& c : cases) {
        // A fresh array for each row, because rendering may change the values in place. It is a
        // named variable since Render() then works on this very array.
        auto values = PairValues(c.pairs);
        EXPECT_EQ(Render(c.tag, c.type, values, texts, {c.noUnits, directory}), c.text) << c.what;
    }
}

TEST(RationalRules, ExposureTimeAndShutterSpeed) {
    // From one second up the quotient is truncated, so 15/10 reads 1. Up to half a second the
    // reciprocal is truncated: 3/10 gives 10/3, shown as 1/3. A 0x9201 value t stands for 2^-t
    // seconds: 7 gives 1/128, -3 gives 8, and 6.64 gives 2^6.64, about 99.7, shown as 1/99.
    Check({
        {"1/125", 0x829A, {{1, 125}}, "1/125 sec."},
        {"2/250", 0x829A, {{2, 250}}, "1/125 sec."},
        {"3/10", 0x829A, {{3, 10}}, "1/3 sec."},
        {"2/1", 0x829A, {{2, 1}}, "2 sec."},
        {"15/10 is truncated", 0x829A, {{15, 10}}, "1 sec."},
        {"without units", 0x829A, {{1, 125}}, "1/125", true},
        {"whole seconds without units", 0x829A, {{30, 1}}, "30", true},
        {"only the first pair", 0x829A, {{1, 60}, {1, 2}}, "1/60 sec."},
        {"zero denominator", 0x829A, {{4, 0}}, "4 sec."},
        {"unsigned numerator", 0x829A, {{4294967295u, 1}}, "4294967295 sec."},
        {"shortest time", 0x829A, {{1, 4294967295u}}, "1/4294967295 sec."},
        {"Tv 7", 0x9201, {{7, 1}}, "1/128 sec."},
        {"Tv -3", 0x9201, {{Neg(-3), 1}}, "8 sec.", false, kTypeSRational},
        {"Tv 0", 0x9201, {{0, 1}}, "1 sec."},
        {"Tv 6.64", 0x9201, {{664, 100}}, "1/99 sec."},
        {"Tv without units", 0x9201, {{7, 1}}, "1/128", true},
        {"Tv -3 without units", 0x9201, {{Neg(-3), 1}}, "8", true},
        {"Tv reads signed even as RATIONAL", 0x9201, {{Neg(-1), 1}}, "2 sec."},
        {"half a second", 0x829A, {{1, 2}}, "1/2 sec."},
        {"5/10 is half a second", 0x829A, {{5, 10}}, "1/2 sec."},
        {"1/391", 0x829A, {{1, 391}}, "1/391 sec."},
        {"2/782", 0x829A, {{2, 782}}, "1/391 sec."},
        {"1/93", 0x829A, {{1, 93}}, "1/93 sec."},
        {"10/1251 truncates its reciprocal", 0x829A, {{10, 1251}}, "1/125 sec."},
        {"Tv 1", 0x9201, {{1, 1}}, "1/2 sec."},
        {"Tv 13", 0x9201, {{13, 1}}, "1/8192 sec."},
    });
}

// One over the exact integer reciprocal: a reciprocal worked out in doubles
// lands just below N for most N and was truncated to N - 1.
TEST(RationalRules, EveryOneOverNReadsAsOneOverN) {
    FakeTexts texts;
    // Starts at 2 because 1/1 is a whole second and has no "1/" form.
    for (uint32_t n = 2; n <= 8000; ++n) {
        const std::string expected = "1/" + std::to_string(n) + " sec.";
        // The factors make unreduced pairs of the same value, such as 7/875 for 1/125. The largest
        // product, 65536 * 8000 = 524288000, still fits in 32 bits, so `k * n` does not wrap.
        for (const uint32_t k : {1u, 2u, 3u, 7u, 10u, 100u, 1000u, 65536u}) {
            auto values = PairValues({{k, k * n}});
            EXPECT_EQ(Render(0x829A, kTypeRational, values, texts), expected) << k << "/" << k * n;
        }
    }
}

// Between a half and one second 1/N would read 1/1: tenths instead, rounded
// half up, worked out without overflow for any pair of words.
TEST(RationalRules, ExposureBetweenAHalfAndOneSecondInTenths) {
    // 65/100 is 6.5 tenths and rounds up to 0.7; 95/100 rounds to 1.0 and keeps its decimal,
    // unlike the "1 sec." of a whole second. Ten times 4294967294 does not fit in 32 bits, hence
    // the rows with large words. For 0x9201 the time comes first: 2^-0.5 is about 0.707, shown as
    // 0.7.
    Check({
        {"6/10", 0x829A, {{6, 10}}, "0.6 sec."},
        {"8/10", 0x829A, {{8, 10}}, "0.8 sec."},
        {"2/3", 0x829A, {{2, 3}}, "0.7 sec."},
        {"6/10 without units", 0x829A, {{6, 10}}, "0.6", true},
        {"just above a half", 0x829A, {{501, 1000}}, "0.5 sec."},
        {"an exact half tenth rounds up", 0x829A, {{65, 100}}, "0.7 sec."},
        {"85/100", 0x829A, {{85, 100}}, "0.9 sec."},
        {"just below one rounds to 1.0", 0x829A, {{95, 100}}, "1.0 sec."},
        {"words past 2^31", 0x829A, {{4294967294u, 4294967295u}}, "1.0 sec."},
        {"words past 2^31, near a half", 0x829A, {{2147483648u, 4294967295u}}, "0.5 sec."},
        {"Tv 1/2", 0x9201, {{1, 2}}, "0.7 sec.", false, kTypeSRational},
        {"Tv 1/2 without units", 0x9201, {{1, 2}}, "0.7", true, kTypeSRational},
        {"Tv 0.1", 0x9201, {{1, 10}}, "0.9 sec.", false, kTypeSRational},
        {"Tv 0.9", 0x9201, {{9, 10}}, "0.5 sec.", false, kTypeSRational},
    });
}

TEST(RationalRules, ApertureAndFNumber) {
    // One decimal below 10 and none from there on, judged after rounding: 996/100 is 9.96, which
    // rounds to 10 and must read F10, not F10.0. For 0x9202 and 0x9205 a value v means 2^(v/2): 5
    // gives about 5.66, shown as F5.7, and 7 gives about 11.3, shown as F11.
    Check({
        {"FNumber 28/10", 0x829D, {{28, 10}}, "F2.8"},
        {"FNumber 8/1", 0x829D, {{8, 1}}, "F8.0"},
        {"FNumber 11/1", 0x829D, {{11, 1}}, "F11"},
        {"FNumber 996/100", 0x829D, {{996, 100}}, "F10"},
        {"FNumber 99/10", 0x829D, {{99, 10}}, "F9.9"},
        {"FNumber 28/0", 0x829D, {{28, 0}}, "F28"},
        {"FNumber without units", 0x829D, {{28, 10}}, "2.8", true},
        {"FNumber 11 without units", 0x829D, {{11, 1}}, "11", true},
        {"ApertureValue 3", 0x9202, {{3, 1}}, "F2.8"},
        {"ApertureValue 5", 0x9202, {{5, 1}}, "F5.7"},
        {"ApertureValue 7", 0x9202, {{7, 1}}, "F11"},
        {"ApertureValue 0", 0x9202, {{0, 1}}, "F1.0"},
        {"MaxApertureValue 3", 0x9205, {{3, 1}}, "F2.8"},
        {"ApertureValue -2 (signed)", 0x9202, {{Neg(-2), 1}}, "F0.5"},
    });
}

TEST(RationalRules, BrightnessAndExposureBias) {
    // Two decimals with rounding, and the sign survives even when the digits round to zero:
    // -1/1000 reads "-0.00". The last row shows that the tag decides the signedness here, not the
    // stored type.
    Check({
        {"-1/3", 0x9204, {{Neg(-1), 3}}, "-0.33", false, kTypeSRational},
        {"-3/2", 0x9204, {{Neg(-3), 2}}, "-1.50", false, kTypeSRational},
        {"2/3", 0x9204, {{2, 3}}, "0.67", false, kTypeSRational},
        {"0/1", 0x9204, {{0, 1}}, "0.00", false, kTypeSRational},
        {"-1/1000", 0x9204, {{Neg(-1), 1000}}, "-0.00", false, kTypeSRational},
        {"-7/10", 0x9204, {{Neg(-7), 10}}, "-0.70", false, kTypeSRational},
        {"-10/10", 0x9204, {{Neg(-10), 10}}, "-1.00", false, kTypeSRational},
        {"units option changes nothing", 0x9204, {{Neg(-1), 3}}, "-0.33", true, kTypeSRational},
        {"BrightnessValue", 0x9203, {{75, 10}}, "7.50", false, kTypeSRational},
        {"signed even as RATIONAL", 0x9203, {{Neg(-5), 10}}, "-0.50"},
    });
}

TEST(RationalRules, LengthsWithOneDecimal) {
    // The option removes the unit together with the space before it, and the decimal stays even
    // when it is zero.
    Check({
        {"FocalLength 50/1", 0x920A, {{50, 1}}, "50.0 mm"},
        {"FocalLength 185/10", 0x920A, {{185, 10}}, "18.5 mm"},
        {"SubjectDistance 5/2", 0x9206, {{5, 2}}, "2.5 m"},
        {"CompressedBitsPerPixel", 0x9102, {{4, 1}}, "4.0 bit/pixel"},
        {"without units", 0x920A, {{185, 10}}, "18.5", true},
        {"SubjectDistance without units", 0x9206, {{5, 2}}, "2.5", true},
        {"SubjectDistance 0", 0x9206, {{0, 1}}, "0.0 m"},
    });
}

// 0xFFFFFFFF/1 is how Exif writes an infinite distance (it used to show as
// "4294967295.0 m"); pairs near it are numbers.
TEST(RationalRules, SubjectDistanceInfinity) {
    FakeTexts texts;
    texts.Set(65401, "Infinity");
    // Infinity needs the exact pair and the type RATIONAL. 0xFFFFFFFF/0 stays a number although a
    // zero denominator counts as 1, so the comparison has to see the words before that
    // replacement.
    Check(
        {
            {"infinity", 0x9206, {{0xFFFFFFFFu, 1}}, "Infinity"},
            {"infinity without units", 0x9206, {{0xFFFFFFFFu, 1}}, "Infinity", true},
            {"only the first pair", 0x9206, {{0xFFFFFFFFu, 1}, {5, 2}}, "Infinity"},
            {"zero denominator", 0x9206, {{0xFFFFFFFFu, 0}}, "4294967295.0 m"},
            {"over 2", 0x9206, {{0xFFFFFFFFu, 2}}, "2147483647.5 m"},
            {"one less", 0x9206, {{0xFFFFFFFEu, 1}}, "4294967294.0 m"},
            {"SRATIONAL -1/1 is no distance",
             0x9206,
             {{0xFFFFFFFFu, 1}},
             "4294967295.0 m",
             false,
             kTypeSRational},
            {"FocalLength has no infinity", 0x920A, {{0xFFFFFFFFu, 1}}, "4294967295.0 mm"},
        },
        texts);
    // Without the text the value is empty; it does not fall back to the number.
    FakeTexts bare;
    bare.Remove(65401);
    Check({{"a module without the text", 0x9206, {{0xFFFFFFFFu, 1}}, ""}}, bare);
}

TEST(RationalRules, ResolutionDigitalZoomAndTheGenericList) {
    // Resolutions are whole numbers, so 720/10 reads 72. The zoom keeps decimals that follow its
    // denominator: 15/10 has one, and 0/100, raised to 100/100, has two and reads "1.00". 0/0 and
    // 1/2 end up as 1/1 and 2/2, without decimals.
    Check({
        {"XResolution 72/1", 0x011A, {{72, 1}}, "72"},
        {"YResolution 720/10", 0x011B, {{720, 10}}, "72"},
        {"XResolution 72/0", 0x011A, {{72, 0}}, "72"},
        // The unsigned quotient printed as a signed 32-bit number.
        {"XResolution past 2^31", 0x011A, {{3000000000u, 1}}, "-1294967296"},
        {"DigitalZoomRatio 0/100", 0xA404, {{0, 100}}, "1.00"},
        {"DigitalZoomRatio 0/0", 0xA404, {{0, 0}}, "1"},
        {"DigitalZoomRatio 15/10", 0xA404, {{15, 10}}, "1.5"},
        {"DigitalZoomRatio 1/2 is below 1", 0xA404, {{1, 2}}, "1"},
        {"FocalPlaneXResolution", 0xA20E, {{300, 1}}, "300"},
        {"an SRATIONAL without a rule keeps its sign",
         0xC000,
         {{Neg(-15), 10}},
         "-1.5",
         false,
         kTypeSRational},
    });
}

TEST(RationalRules, GpsCoordinatesAndTime) {
    FakeTexts texts;
    texts.Set(65533, "\xc2\xb0 ").Set(65534, "' ").Set(65535, "\"");
    // Marks go by position: degrees, minutes, seconds. A list that stops early keeps the mark or
    // colon after its last value. In a time stamp 59.96 seconds round to 60 and nothing is carried
    // into the minutes.
    Check(
        {
            {"degrees minutes seconds", 0x0002, {{35, 1}, {39, 1}, {305, 10}}, "35\xc2\xb0 39' 30.5\""},
            {"decimal minutes", 0x0004, {{35, 1}, {396, 10}, {0, 1}}, "35\xc2\xb0 39.6' 0\""},
            {"GPSDestLatitude", 0x0014, {{1, 1}}, "1\xc2\xb0 "},
            {"GPSDestLongitude", 0x0016, {{1, 1}, {2, 1}}, "1\xc2\xb0 2' "},
            {"hundredths keep their zero", 0x0002, {{5, 100}}, "0.05\xc2\xb0 "},
            {"a fourth value has no mark and is not shown",
             0x0002,
             {{35, 1}, {39, 1}, {30, 1}, {99, 1}},
             "35\xc2\xb0 39' 30\""},
            {"GPSTimeStamp", 0x0007, {{12, 1}, {34, 1}, {56, 1}}, "12:34:56"},
            {"GPSTimeStamp pads and rounds", 0x0007, {{1, 1}, {2, 1}, {5996, 100}}, "01:02:60"},
            {"GPSTimeStamp of two values", 0x0007, {{1, 1}, {2, 1}}, "01:02:"},
        },
        texts, vkb::kIfdGps);
    // A missing mark counts as empty, so the three numbers run together: 35, 39 and 30.5.
    FakeTexts bare;
    bare.Remove(65533).Remove(65534).Remove(65535);
    Check({{"missing marks", 0x0002, {{35, 1}, {39, 1}, {305, 10}}, "353930.5"}}, bare, vkb::kIfdGps);
}

// Outside the GPS directory these numbers are other tags (an RW2 keeps its
// sensor's size in IFD0 at 0x0002 and 0x0003): no coordinate marks, no time.
TEST(RationalRules, GpsRulesBelongToTheGpsDirectory) {
    FakeTexts texts;
    // The marks are set here too, so a coordinate rule applied in the wrong directory would show
    // up in the text.
    texts.Set(65533, "\xc2\xb0 ").Set(65534, "' ").Set(65535, "\"");
    for (const vkb::IfdKind directory : {vkb::kIfdTiff, vkb::kIfdExif, vkb::kIfdThumbnail}) {
        Check(
            {
                {"GPSLatitude's number", 0x0002, {{35, 1}, {39, 1}, {305, 10}}, "35, 39, 30.5"},
                {"GPSDestLongitude's number", 0x0016, {{1, 1}, {2, 1}}, "1, 2"},
                {"GPSTimeStamp's number", 0x0007, {{12, 1}, {34, 1}, {56, 1}}, "12, 34, 56"},
            },
            texts, directory);
    }
}

TEST(RationalRules, GpsMarkIsTextNotAFormatAndIsCutLikeTheItem) {
    FakeTexts texts;
    // One mark is full of conversion specifiers, the other is longer than the 31 characters
    // available, so both the quoting and the cut are exercised.
    texts.Set(65533, "%s%n%d").Set(65534, std::string(40, 'm'));
    // In the last row the number takes 10 characters, "123.456789", which leaves 21 of the 31 for
    // the mark. In the row before it the format is the tighter limit: 7 characters of "%d.%02d"
    // leave 24.
    Check(
        {
            {"percent signs are shown as they are", 0x0002, {{35, 1}}, "35%s%n%d"},
            // "%d" and 29 characters of the mark survive in the 31-character format.
            {"long mark after a whole number", 0x0002, {{1, 1}, {12, 1}}, "1%s%n%d12" + std::string(29, 'm')},
            // "%d.%02d" and 24 characters of the mark; the item holds 31 characters.
            {"long mark after decimals",
             0x0002,
             {{1, 1}, {1234, 100}},
             "1%s%n%d12.34" + std::string(24, 'm')},
            {"item cut at 31 characters",
             0x0002,
             {{1, 1}, {123456789, 1000000}},
             "1%s%n%d123.456789" + std::string(21, 'm')},
        },
        texts, vkb::kIfdGps);
}

TEST(RationalRules, LensSpecification) {
    // Separators depend on what follows or precedes them: one pair still gets its dash ("4.05-"),
    // while two pairs end at "mm" without the comma and "F". Unknown F-numbers stored as 0/0 count
    // as 0/1 and read 0.
    Check({
        {"18-55", 0xA432, {{18, 1}, {55, 1}, {35, 10}, {56, 10}}, "18-55mm, F3.5-5.6"},
        {"18-55 without units", 0xA432, {{18, 1}, {55, 1}, {35, 10}, {56, 10}}, "18-55, 3.5-5.6", true},
        {"24-70", 0xA432, {{24, 1}, {70, 1}, {28, 10}, {28, 10}}, "24-70mm, F2.8-2.8"},
        {"hundredths", 0xA432, {{405, 100}}, "4.05-"},
        {"unknown F-numbers", 0xA432, {{18, 1}, {55, 1}, {0, 0}, {0, 0}}, "18-55mm, F0-0"},
        {"decimal focal lengths", 0xA432, {{45, 10}, {1805, 100}}, "4.5-18.05mm"},
        {"a fifth value is not shown",
         0xA432,
         {{18, 1}, {55, 1}, {35, 10}, {56, 10}, {9, 1}},
         "18-55mm, F3.5-5.6"},
    });
}

TEST(RationalRules, ValuesBeyondEveryRangeStaySilentAndReadable) {
    // Powers of two too large for a signed 64-bit integer stop at 9223372036854775807: 2^100 does
    // so as a reciprocal. In the other direction they reach 0, and a time of 0 must not be turned
    // into a reciprocal. -2^31 divided by -1 is 2^31, which does not fit in a signed 32-bit word.
    Check({
        // 2^-t is 0: shown like an exposure time of 0.
        {"Tv 2^31 - 1", 0x9201, {{0x7FFFFFFF, 1}}, "0 sec."},
        {"Tv 2^31 - 1 without units", 0x9201, {{0x7FFFFFFF, 1}}, "0", true},
        {"Tv 100 saturates", 0x9201, {{100, 1}}, "1/9223372036854775807 sec."},
        {"Tv -2^31 saturates", 0x9201, {{0x80000000u, 1}}, "9223372036854775807 sec."},
        {"ExposureTime 0", 0x829A, {{0, 1}}, "0 sec."},
        {"ExposureTime 0/0", 0x829A, {{0, 0}}, "0 sec."},
        {"ExposureTime 0 without units", 0x829A, {{0, 10}}, "0", true},
        {"ApertureValue 2^31 - 1", 0x9202, {{0x7FFFFFFF, 1}}, "F9223372036854775807"},
        {"ApertureValue -2^31", 0x9202, {{0x80000000u, 1}}, "F0.0"},
        {"FNumber past 2^31", 0x829D, {{4294967295u, 1}}, "F4294967295"},
        {"ExposureBias -2^31", 0x9204, {{0x80000000u, 1}}, "-2147483648.00", false, kTypeSRational},
        {"SRATIONAL -2^31/-1", 0xC000, {{0x80000000u, 0xFFFFFFFFu}}, "2147483648", false, kTypeSRational},
    });
    Check({{"GPSTimeStamp past 2^31", 0x0007, {{4294967295u, 1}}, "4294967295:"}}, FakeTexts(), vkb::kIfdGps);
}

TEST(RationalRules, ZeroDenominatorsBecomeOneInTheArray) {
    FakeTexts texts;
    // The array claims five pairs but holds words for three, so the two missing ones have to be
    // readable as well.
    auto values = PairValues({{72, 0}, {0, 0}, {5, 3}}, 5);  // two pairs were never read
    EXPECT_EQ(Render(0xC000, kTypeRational, values, texts), "72, 0, 2, 0, 0");
    // Only the zero denominators changed. 5/3 keeps its words although it was shown rounded as 2,
    // and storage did not grow to cover the two missing pairs.
    const std::vector<uint32_t> stored = {72, 1, 0, 1, 5, 3};
    EXPECT_EQ(std::vector<uint32_t>(values.StoredWords().begin(), values.StoredWords().end()), stored);
    // Word 7 is the denominator of the fourth pair, which has no stored word behind it.
    EXPECT_EQ(values.Word(7), 1u);  // the pairs not read are 0/1 from now on
}

TEST(RationalRules, DigitalZoomBelowOneIsStoredAsOne) {
    FakeTexts texts;
    auto zoom = PairValues({{0, 100}, {3, 2}});
    // The rule covers the first pair alone: 0/100 becomes 100/100, while 3/2 goes through the
    // ordinary list and rounds to 2.
    EXPECT_EQ(Render(0xA404, kTypeRational, zoom, texts), "1.00, 2");
    EXPECT_EQ(zoom.Word(0), 100u);
    EXPECT_EQ(zoom.Word(1), 100u);

    // A ratio above 1 must come through unchanged; the text is ignored since only the array
    // matters here.
    auto above = PairValues({{15, 10}});
    Render(0xA404, kTypeRational, above, texts);
    EXPECT_EQ(above.Word(0), 15u);

    // A first pair the file did not deliver still reads as 1.
    auto unread = PairValues({}, 2);
    // The first missing pair is shown as 1, while the second follows the ordinary list and shows
    // 0.
    EXPECT_EQ(Render(0xA404, kTypeRational, unread, texts), "1, 0");
}

}  // namespace

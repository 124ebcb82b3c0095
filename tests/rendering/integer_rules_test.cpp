// SHORT, LONG and SLONG entries: enumerations, numbers with units, lists,
// coordinates and the flash bits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_fixture.h"
#include "rendering/byte_rules.h"
#include "rendering/integer_rules.h"

namespace {

using namespace vkbtest;
using vkb::kTypeLong;
using vkb::kTypeShort;
using vkb::kTypeSLong;

// Renders SHORT, LONG and SLONG values and compares the value text with the expected string, then
// checks the lookup tables behind the enumerated values. Rows of tag, type, words and text go
// through Check, which builds the value array and calls Render for one directory. T(id) stands for
// the fake text of an id, so the rows pin which id a value selects, not its wording. The last
// tests bypass the rows: one walks every enumerated value, one claims huge counts, and one queries
// the hashed tables through FindTextId.
struct Case {
    const char* what;
    uint16_t tag;
    uint16_t type;
    // One 32-bit word per value, whatever the entry's type, SHORT included. A negative SLONG is
    // written as its bit pattern: 0xFFFFFFFB is -5.
    std::vector<uint32_t> words;
    std::string text;
    // When true, the number is expected without its unit: 640 instead of "640 pixel". Lists and
    // counts read the same either way.
    bool noUnits = false;
};

// The directory applies to the whole table here, not to a single row. Exif serves as the default
// even for tags such as Orientation, since the image directories share their rules.
void Check(const std::vector<Case>& cases, const FakeTexts& texts = FakeTexts(),
           vkb::IfdKind directory = vkb::kIfdExif) {
    for (const auto& c : cases) {
        auto values = WordValues(c.words);
        EXPECT_EQ(Render(c.tag, c.type, values, texts, {c.noUnits, directory}), c.text) << c.what;
    }
}

// The first value is looked up together with its tag. When that finds nothing, every value is
// listed in hex with at least four digits, so {9, 1} gives "0x0009, 0x0001" while {6, 1} gives
// just the text for 6. YCbCrSubSampling is the exception: it needs both values, and {2} alone
// falls back to hex.
TEST(IntegerRules, EnumerationsAndTheirFallBack) {
    Check({
        {"Orientation 6", 0x0112, kTypeShort, {6}, T(65451)},
        {"Orientation 9 is not listed", 0x0112, kTypeShort, {9}, "0x0009"},
        {"unlisted value shows every value", 0x0112, kTypeShort, {9, 1}, "0x0009, 0x0001"},
        {"only the first value is looked up", 0x0112, kTypeShort, {6, 1}, T(65451)},
        {"ResolutionUnit 1 has no text", 0x0128, kTypeShort, {1}, "0x0001"},
        {"ResolutionUnit 2", 0x0128, kTypeShort, {2}, T(65529)},
        {"FocalPlaneResolutionUnit 3", 0xA210, kTypeShort, {3}, T(65530)},
        {"MeteringMode 0", 0x9207, kTypeShort, {0}, T(65511)},
        {"MeteringMode 7", 0x9207, kTypeShort, {7}, T(65511)},
        {"MeteringMode 255", 0x9207, kTypeShort, {255}, T(65511)},
        {"MeteringMode 1", 0x9207, kTypeShort, {1}, T(65376)},
        {"MeteringMode 6", 0x9207, kTypeShort, {6}, T(65371)},
        {"LONG ExposureProgram like a SHORT", 0x8822, kTypeLong, {3}, T(65390)},
        {"SLONG Orientation", 0x0112, kTypeSLong, {1}, T(65456)},
        {"Compression 32773", 0x0103, kTypeShort, {32773}, T(65493)},
        {"ColorSpace uncalibrated", 0xA001, kTypeShort, {0xFFFF}, T(65508)},
        {"LightSource 255", 0x9208, kTypeShort, {255}, T(65350)},
        {"LightSource 5 is not listed", 0x9208, kTypeShort, {5}, "0x0005"},
        {"SensingMethod 6 is not listed", 0xA217, kTypeShort, {6}, "0x0006"},
        {"YCbCrSubSampling 4:2:2", 0x0212, kTypeShort, {2, 1}, T(65446)},
        {"YCbCrSubSampling 4:2:0", 0x0212, kTypeShort, {2, 2}, T(65445)},
        {"YCbCrSubSampling 1, 1", 0x0212, kTypeShort, {1, 1}, "0x0001, 0x0001"},
        {"YCbCrSubSampling of one value", 0x0212, kTypeShort, {2}, "0x0002"},
        {"ExifIFDPointer shows its offset", 0x8769, kTypeLong, {626}, "0x0272"},
        {"ISOSpeed has no rule", 0x8833, kTypeLong, {400}, "0x0190"},
    });
}

// GPSDifferential's rule is the GPS directory's: elsewhere 0x001E is another
// tag (an RW2's BlackLevelBlue in IFD0), and the image directories' rules
// are not the GPS directory's.
TEST(IntegerRules, RulesBelongToTheirDirectory) {
    // The check runs both ways: the GPS directory has its own rule for 0x001E, and numbers that
    // have rules in the image directories are plain hex here, so 640 becomes "0x0280" with no
    // unit.
    Check({{"GPSDifferential 1", 0x001E, kTypeShort, {1}, T(65240)},
           {"Orientation's number", 0x0112, kTypeShort, {6}, "0x0006"},
           {"ImageWidth's number", 0x0100, kTypeShort, {640}, "0x0280"}},
          FakeTexts(), vkb::kIfdGps);
    for (const vkb::IfdKind directory : {vkb::kIfdTiff, vkb::kIfdExif, vkb::kIfdThumbnail})
        Check({{"GPSDifferential's number", 0x001E, kTypeShort, {1}, "0x0001"}}, FakeTexts(), directory);
}

TEST(IntegerRules, MissingTextGivesAnEmptyValueText) {
    FakeTexts texts;
    // The rule for Orientation 6 still matches, but its id has no text. The result is empty, not
    // "0x0006", which is kept for values without a rule.
    texts.Remove(65451);
    Check({{"Orientation 6 without its text", 0x0112, kTypeShort, {6}, ""}}, texts);
}

// Two kinds of rule meet here. Sizes, focal length and the sensitivity tags other than
// ISOSpeedRatings show their first value and ignore the rest, so {400, 800} gives "400";
// ISOSpeedRatings, BitsPerSample and SamplesPerPixel show the whole list. A word past 2^31 wraps
// when printed: 3000000000 - 4294967296 is -1294967296.
TEST(IntegerRules, NumbersWithUnitsListsAndCounts) {
    Check({
        {"ImageWidth", 0x0100, kTypeShort, {640}, "640 pixel"},
        {"ImageWidth without units", 0x0100, kTypeShort, {640}, "640", true},
        {"ImageWidth shows its first value", 0x0100, kTypeShort, {640, 480}, "640 pixel"},
        {"ImageLength", 0x0101, kTypeLong, {480}, "480 pixel"},
        {"PixelXDimension", 0xA002, kTypeLong, {3072}, "3072 pixel"},
        {"PixelYDimension", 0xA003, kTypeShort, {2048}, "2048 pixel"},
        {"an SLONG keeps its sign", 0xA002, kTypeSLong, {0xFFFFFFFB}, "-5 pixel"},
        {"FocalLengthIn35mmFilm", 0xA405, kTypeShort, {28}, "28 mm"},
        {"FocalLengthIn35mmFilm without units", 0xA405, kTypeShort, {28}, "28", true},
        {"ISOSpeedRatings", 0x8827, kTypeShort, {100, 200}, "100, 200"},
        {"ISOSpeedRatings without units is the same", 0x8827, kTypeShort, {100}, "100", true},
        {"BitsPerSample", 0x0102, kTypeShort, {8, 8, 8}, "8, 8, 8"},
        {"SamplesPerPixel", 0x0115, kTypeShort, {3}, "3"},
        {"an SLONG list keeps its signs", 0x0102, kTypeSLong, {0xFFFFFFFF, 2}, "-1, 2"},
        {"StandardOutputSensitivity", 0x8831, kTypeLong, {400, 800}, "400"},
        {"RecommendedExposureIndex", 0x8832, kTypeLong, {200}, "200"},
        {"ISOSpeedLatitudeyyy", 0x8834, kTypeLong, {100}, "100"},
        {"ISOSpeedLatitudezzz", 0x8835, kTypeLong, {100}, "100"},
        // "%d" prints a word as a signed 32-bit number, whatever its type.
        {"a LONG past 2^31 prints negative", 0x0100, kTypeLong, {3000000000u}, "-1294967296 pixel"},
        {"a LONG list past 2^31", 0x8827, kTypeLong, {4294967295u, 7}, "-1, 7"},
    });
}

// The first two values form a point. A semicolon follows them only if there is a third value, and
// from there on commas separate the rest, however many there are: {1, 2, 3, 4, 5} gives "1, 2; 3,
// 4, 5".
TEST(IntegerRules, SubjectAreaAndLocationGroupTheirCoordinates) {
    Check({
        {"point", 0x9214, kTypeShort, {10, 20}, "10, 20"},
        {"circle", 0x9214, kTypeShort, {10, 20, 5}, "10, 20; 5"},
        {"rectangle", 0x9214, kTypeShort, {10, 20, 30, 40}, "10, 20; 30, 40"},
        {"rectangle of the edge case", 0x9214, kTypeShort, {320, 240, 100, 80}, "320, 240; 100, 80"},
        {"five values", 0x9214, kTypeShort, {1, 2, 3, 4, 5}, "1, 2; 3, 4, 5"},
        {"one value", 0x9214, kTypeShort, {7}, "7"},
        {"SubjectLocation", 0xA214, kTypeShort, {1024, 768}, "1024, 768"},
    });
}

// The phrases come in the order mode (bits 3 and 4), fired (bit 0), return (bits 1 and 2) and
// red-eye (bit 6). In 0x19 bits 3 and 4 are both set for auto, bit 0 is set for fired, and the
// return and red-eye bits are clear. 0x4F has only bit 3 of the mode, so it is forced, with both
// return bits and bit 6 set. Bit 5 replaces the whole list with a single phrase.
TEST(IntegerRules, FlashPhrasesInTheirOrder) {
    FakeTexts texts;
    // Each text brings its own ", " because the phrases are joined as they are; the final two
    // characters are cut from the result. A text without that ending would lose two letters when
    // it comes last.
    texts.Set(65340, "auto, ")
        .Set(65348, "fired, ")
        .Set(65347, "no return detection, ")
        .Set(65337, "no red-eye, ")
        .Set(65338, "no flash function, ")
        .Set(65342, "forced, ")
        .Set(65344, "return detected, ")
        .Set(65336, "red-eye, ")
        .Set(65349, "not fired, ")
        .Set(65343, "mode unknown, ");
    Check(
        {
            {"0x19", 0x9209, kTypeShort, {0x19}, "auto, fired, no return detection, no red-eye"},
            {"0x7F (bit 5 wins)", 0x9209, kTypeShort, {0x7F}, "no flash function"},
            {"0x20", 0x9209, kTypeShort, {0x20}, "no flash function"},
            {"0x4F", 0x9209, kTypeShort, {0x4F}, "forced, fired, return detected, red-eye"},
            {"0x00", 0x9209, kTypeShort, {0x00}, "mode unknown, not fired, no return detection, no red-eye"},
            {"bits 7 and up are not looked at",
             0x9209,
             kTypeShort,
             {0xFF80 | 0x19},
             "auto, fired, no return detection, no red-eye"},
        },
        texts);
}

TEST(IntegerRules, FlashPhrasesLoseTheLastTwoCharactersOfWhatWasLoaded) {
    FakeTexts texts;
    // Without the red-eye text the loaded phrases end with that of 65347, so the cut falls on that
    // one and leaves "T653".
    texts.Remove(65337);
    Check({
        {"0x19 from the module's raw texts",
         0x9209,
         kTypeShort,
         {0x19},
         T(65340) + T(65348) + T(65347) + T(65337).substr(0, 4)},
        {"0x20", 0x9209, kTypeShort, {0x20}, T(65338).substr(0, 4)},
    });
    Check({{"a missing last phrase", 0x9209, kTypeShort, {0x19}, T(65340) + T(65348) + "T653"}}, texts);
}

// Every (tag, value, id) of the enumerations, written as the runs in which
// the ids are assigned.
TEST(IntegerRules, EveryEnumeratedValueHasItsText) {
    struct Run {
        uint16_t tag;
        uint32_t first, last;
        // A tag is split into several runs where its ids leave the sequence. Compression 2 to 5
        // goes from 65497 down to 65494, while 1 and 6 have ids elsewhere and need runs of their
        // own.
        uint16_t firstId;  // ids run downward from here
    };
    const Run runs[] = {
        {0x00FF, 1, 3, 65500},     {0x0103, 1, 1, 65460},         {0x0103, 2, 5, 65497},
        {0x0103, 6, 6, 65459},     {0x0103, 32773, 32773, 65493}, {0x0106, 0, 1, 65492},
        {0x0106, 2, 2, 65457},     {0x0106, 3, 5, 65490},         {0x0106, 6, 6, 65458},
        {0x0106, 8, 8, 65487},     {0x0107, 1, 3, 65486},         {0x010A, 1, 2, 65483},
        {0x0112, 1, 8, 65456},     {0x011C, 1, 2, 65448},         {0x0122, 1, 5, 65481},
        {0x0128, 2, 2, 65529},     {0x0128, 3, 3, 65530},         {0xA210, 2, 2, 65529},
        {0xA210, 3, 3, 65530},     {0x013D, 1, 2, 65476},         {0x014C, 1, 2, 65474},
        {0x0152, 0, 2, 65472},     {0x0213, 1, 2, 65444},         {0x8822, 0, 0, 65510},
        {0x8822, 1, 8, 65392},     {0x8830, 0, 7, 65384},         {0x9207, 1, 6, 65376},
        {0x9208, 0, 0, 65509},     {0x9208, 1, 4, 65370},         {0x9208, 9, 24, 65366},
        {0x9208, 255, 255, 65350}, {0xA001, 1, 1, 65400},         {0xA001, 65535, 65535, 65508},
        {0xA217, 1, 1, 65510},     {0xA217, 2, 5, 65335},         {0xA217, 7, 8, 65331},
        {0xA401, 0, 1, 65325},     {0xA402, 0, 2, 65323},         {0xA403, 0, 1, 65320},
        {0xA406, 0, 3, 65318},     {0xA407, 0, 4, 65314},         {0xA408, 0, 2, 65309},
        {0xA409, 0, 2, 65306},     {0xA40A, 0, 2, 65303},         {0xA40C, 0, 3, 65300},
    };
    for (const auto& run : runs) {
        for (uint32_t v = run.first; v <= run.last; ++v) {
            // The id falls by one for each step up in value: LightSource 24 lies 15 above the
            // run's start at 9, so its id is 65366 - 15 = 65351. The subtraction is done in 32
            // bits, hence the cast back to the width of an id.
            const auto id = static_cast<uint16_t>(run.firstId - (v - run.first));
            EXPECT_EQ(Render(run.tag, kTypeShort, WordValues({v})), T(id))
                << std::hex << "tag 0x" << run.tag << " value " << std::dec << v;
        }
    }
    // GPSDifferential 0 and 1, in the GPS directory.
    for (uint32_t v = 0; v <= 1; ++v)
        EXPECT_EQ(Render(0x001E, kTypeShort, WordValues({v}), {false, vkb::kIfdGps}), T(65241 - v));
}

TEST(IntegerRules, HugeCountsStopWhenTheTextIsFull) {
    // The largest LONG count whose size stays below 2^31 bytes: (2^29 - 1) * 4 is 2^31 - 4. Values
    // behind the three stored words read as zero.
    const std::string area = Render(0x9214, kTypeLong, WordValues({1, 2, 3}, (1u << 29) - 1));
    EXPECT_EQ(area.substr(0, 13), "1, 2; 3, 0, 0");
    EXPECT_LE(area.size(), 65535u);
    EXPECT_GT(area.size(), 65500u);
    const std::string iso = Render(0x8827, kTypeShort, WordValues({100}, (1u << 30) - 1));
    EXPECT_EQ(iso.substr(0, 9), "100, 0, 0");
    // A list cut at 65535 characters and then shortened by two, as if a separator ended it. The
    // count, close to 2^30 here, has no part in the length.
    EXPECT_EQ(iso.size(), 65533u);
}

// The hashed rule tables against the rules as written: every rule is found
// with its id, and keys beside the rules (the next value, the largest value
// of a listed tag, the key the empty slots are made of) find nothing.
template <size_t N, size_t M>
void CheckTable(const vkb::RuleTable<N>& table, const vkb::ValueTextRule (&rules)[M], const char* family) {
    std::set<std::pair<uint16_t, uint32_t>> listed;
    // Collected first because the neighbour of one rule is often a rule itself. Orientation 1 plus
    // one is the listed value 2, so expectAbsent passes over it; Orientation 8 plus one is 9,
    // which must not be found.
    for (const auto& rule : rules) listed.insert({rule.tag, rule.value});
    auto expectAbsent = [&](uint16_t tag, uint32_t value) {
        if (listed.count({tag, value})) return;
        EXPECT_EQ(vkb::FindTextId(table, tag, value), std::nullopt) << family << " " << tag << " " << value;
    };
    for (const auto& rule : rules) {
        EXPECT_EQ(vkb::FindTextId(table, rule.tag, rule.value), std::optional<uint16_t>(rule.id))
            << family << " " << rule.tag << " " << rule.value;
        expectAbsent(rule.tag, rule.value + 1);
        expectAbsent(rule.tag, 0xFFFFFFFF);
        // Same value under the next tag, to catch a lookup that compares values but not tags. The
        // cast keeps the sum in the 16 bits of a tag.
        expectAbsent(static_cast<uint16_t>(rule.tag + 1), rule.value);
    }
    expectAbsent(0xFFFF, 0xFFFFFFFF);
    expectAbsent(0, 0);
}

// Each hashed table is paired with the rule array it must agree with. The GPS families have tables
// of their own, which lets a tag number carry one meaning there and another in the image
// directories.
TEST(RuleTables, FindEveryRuleAndNothingBeside) {
    CheckTable(vkb::kIntegerValueTextsTable, vkb::kIntegerValueTexts, "integer");
    CheckTable(vkb::kGpsIntegerValueTextsTable, vkb::kGpsIntegerValueTexts, "GPS integer");
    CheckTable(vkb::kByteValueTextsTable, vkb::kByteValueTexts, "byte");
    CheckTable(vkb::kGpsByteValueTextsTable, vkb::kGpsByteValueTexts, "GPS byte");
}

}  // namespace

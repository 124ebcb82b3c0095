// BYTE, ASCII and UNDEFINED entries: GPS references, versions, components,
// user comments, the Windows texts, the colour filter pattern and the two
// column tables.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "render_fixture.h"

namespace {

using namespace vkbtest;
using vkb::kTypeAscii;
using vkb::kTypeByte;
using vkb::kTypeUndefined;

// Renders TIFF entry values made of raw bytes and compares the value text with the expected
// string. Most tests list rows of tag, type, bytes and text, and hand them to Check, which turns
// the bytes into a value array and calls Render with a table of fake texts. Where a rule picks a
// text by number, the expectation is T(id), the fake text of that id, unless the test sets its own
// words. The helpers that build bytes keep embedded zeros, since many rules depend on where the
// first zero byte stands. Tests that need a claimed size far beyond the stored bytes, or both byte
// orders, call Render directly.
struct Case {
    const char* what;
    uint16_t tag;
    uint16_t type;
    std::string bytes;
    std::string text;
    // Rows that name no directory are GPS rows. The directory is part of the rule's key: tag
    // 0x0001 holding "N" gives T(65295) in GPS but plain "N" in IFD0 or Interoperability.
    vkb::IfdKind directory = vkb::kIfdGps;
};

// Every row shares one text table, so a test that removes or renames texts needs a Check call of
// its own. A failed EXPECT_EQ does not end the loop; the row's label tells which one failed.
void Check(const std::vector<Case>& cases, const FakeTexts& texts = FakeTexts()) {
    for (const auto& c : cases) {
        auto values = ByteValues(c.bytes);
        EXPECT_EQ(Render(c.tag, c.type, values, texts, {false, c.directory}), c.text) << c.what;
    }
}

// The length is passed because a std::string made from a bare literal ends at its first zero byte.
// It must match the bytes written: a smaller n drops the tail, and one beyond the literal's own
// terminator reads past the array. Mind hex escapes too, which swallow every hex digit that
// follows: "\xdcx" works because x is not one.
std::string S(const char* bytes, size_t n) {
    return std::string(bytes, n);
}

// Little-endian pieces of a column table.
std::string Le16(int16_t v) {
    // The braces build a string of exactly two characters, so a zero high byte is kept: Le16(2) is
    // 02 00. Masking after the shift drops the sign bits, so -2 becomes FE FF.
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Le32(int32_t v) {
    std::string s;
    // The cast to unsigned makes the shifts of a negative value plain bit moves: -5 gives FB FF FF
    // FF.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
std::string Pair(int32_t n, int32_t d) {
    return Le32(n) + Le32(d);
}

// The first byte is looked up under its tag; a byte with no rule falls back to the generic form of
// its type, "X" for ASCII and "0x02" for BYTE or UNDEFINED. The key is the byte itself, so
// GPSMeasureMode matches the character "2" (0x32), while GPSAltitudeRef and FileSource match the
// raw numbers 0, 1 and so on.
TEST(ByteRules, ReferenceLettersAndSingleByteTexts) {
    Check({
        {"GPSLatitudeRef N", 0x0001, kTypeAscii, "N", T(65295)},
        {"GPSLatitudeRef S", 0x0001, kTypeAscii, "S", T(65296)},
        {"GPSLatitudeRef X is shown as stored", 0x0001, kTypeAscii, "X", "X"},
        {"GPSLongitudeRef E", 0x0003, kTypeAscii, "E", T(65293)},
        {"GPSLongitudeRef W", 0x0003, kTypeAscii, "W", T(65294)},
        {"GPSDestLatitudeRef N", 0x0013, kTypeAscii, "N", T(65295)},
        {"GPSDestLongitudeRef W", 0x0015, kTypeAscii, "W", T(65294)},
        {"GPSAltitudeRef 0", 0x0005, kTypeByte, S("\0", 1), T(65292)},
        {"GPSAltitudeRef 1", 0x0005, kTypeByte, "\x01", T(65291)},
        {"GPSAltitudeRef 2", 0x0005, kTypeByte, "\x02", "0x02"},
        {"GPSStatus A", 0x0009, kTypeAscii, "A", T(65289)},
        {"GPSStatus V", 0x0009, kTypeAscii, "V", T(65290)},
        {"GPSMeasureMode 2", 0x000A, kTypeAscii, "2", T(65288)},
        {"GPSMeasureMode 3", 0x000A, kTypeAscii, "3", T(65250)},
        {"GPSSpeedRef K", 0x000C, kTypeAscii, "K", T(65247)},
        {"GPSSpeedRef M", 0x000C, kTypeAscii, "M", T(65248)},
        {"GPSSpeedRef N", 0x000C, kTypeAscii, "N", T(65249)},
        {"GPSTrackRef T", 0x000E, kTypeAscii, "T", T(65245)},
        {"GPSImgDirectionRef M", 0x0010, kTypeAscii, "M", T(65246)},
        {"GPSDestBearingRef T", 0x0017, kTypeAscii, "T", T(65245)},
        {"GPSDestDistanceRef K", 0x0019, kTypeAscii, "K", T(65242)},
        {"GPSDestDistanceRef M", 0x0019, kTypeAscii, "M", T(65243)},
        {"GPSDestDistanceRef N", 0x0019, kTypeAscii, "N", T(65244)},
        {"only the first byte counts", 0x0001, kTypeAscii, "Nx", T(65295)},
        {"FileSource 0", 0xA300, kTypeUndefined, S("\0", 1), T(65512), vkb::kIfdExif},
        {"FileSource 1", 0xA300, kTypeUndefined, "\x01", T(65329), vkb::kIfdExif},
        {"FileSource 2", 0xA300, kTypeUndefined, "\x02", T(65328), vkb::kIfdExif},
        {"FileSource 3", 0xA300, kTypeUndefined, "\x03", T(65327), vkb::kIfdExif},
        {"FileSource 4", 0xA300, kTypeUndefined, "\x04", "0x04", vkb::kIfdExif},
        {"SceneType 1", 0xA301, kTypeUndefined, "\x01", T(65326), vkb::kIfdExif},
        {"SceneType 2", 0xA301, kTypeUndefined, "\x02", "0x02", vkb::kIfdExif},
        {"InteroperabilityIndex R98", 0x0001, kTypeAscii, "R98", "R98", vkb::kIfdInteroperability},
        {"no rule in Interoperability", 0x0001, kTypeAscii, "N", "N", vkb::kIfdInteroperability},
        {"InteroperabilityVersion", 0x0002, kTypeUndefined, "0100", "0100", vkb::kIfdInteroperability},
        // The GPS rules are the GPS directory's, and the image directories'
        // are not: an RW2 keeps its own tags in IFD0 from 0x0001.
        {"GPSLatitudeRef's number in IFD0", 0x0001, kTypeAscii, "N", "N", vkb::kIfdTiff},
        {"GPSAltitudeRef's number in Exif", 0x0005, kTypeByte, "\x01", "0x01", vkb::kIfdExif},
        {"GPSDestDistanceRef's number in IFD1", 0x0019, kTypeAscii, "K", "K", vkb::kIfdThumbnail},
        {"GPSVersionID's number in IFD0", 0x0000, kTypeByte, S("\x02\x02\0\0", 4), "0x02, 0x02, 0x00, 0x00",
         vkb::kIfdTiff},
        {"FileSource's number in GPS", 0xA300, kTypeUndefined, "\x03", "0x03"},
    });
    FakeTexts texts;
    // A rule that matches but whose text is missing gives an empty string. It does not fall back
    // to the stored "N", as a byte without a rule would.
    texts.Remove(65295);
    Check({{"missing text", 0x0001, kTypeAscii, "N", ""}}, texts);
}

// Exif and Flashpix versions lose one leading zero and get a point after the second character, so
// "0230" becomes "2.30" but "1000" becomes "10.00". GPSVersionID instead prints each byte as a
// decimal number, and the blank after the last one is part of the expected text.
TEST(ByteRules, VersionsAndComponents) {
    FakeTexts texts;
    // Component code n has the id 65399 - n, so 1 is 65398 and 6 is 65393. The names are joined
    // without separators; codes 0, 7 and 9 add nothing, which is why 07 01 00 09 leaves just "Y".
    texts.Set(65398, "Y").Set(65397, "Cb").Set(65396, "Cr").Set(65395, "R").Set(65394, "G").Set(65393, "B");
    Check(
        {
            {"ExifVersion 0230", 0x9000, kTypeUndefined, "0230", "2.30", vkb::kIfdExif},
            {"ExifVersion 0220", 0x9000, kTypeUndefined, "0220", "2.20", vkb::kIfdExif},
            {"FlashpixVersion 0100", 0xA000, kTypeUndefined, "0100", "1.00", vkb::kIfdExif},
            {"ExifVersion 1000", 0x9000, kTypeUndefined, "1000", "10.00", vkb::kIfdExif},
            {"a short version ends at its zero byte", 0x9000, kTypeUndefined, "02", "2.", vkb::kIfdExif},
            {"GPSVersionID", 0x0000, kTypeByte, S("\x02\x02\0\0", 4), "2.2.0.0 "},
            {"GPSVersionID of high bytes", 0x0000, kTypeByte, "\xff\x80\x01\x02", "255.128.1.2 "},
            {"YCbCr", 0x9101, kTypeUndefined, S("\x01\x02\x03\0", 4), "YCbCr", vkb::kIfdExif},
            {"RGB", 0x9101, kTypeUndefined, S("\x04\x05\x06\0", 4), "RGB", vkb::kIfdExif},
            {"unknown components add nothing", 0x9101, kTypeUndefined, S("\x07\x01\0\x09", 4), "Y",
             vkb::kIfdExif},
        },
        texts);
}

// UNDEFINED and BYTE values that begin with a printable character are shown as text up to the
// first zero byte; one that begins with a zero byte is listed in hex. That is why the two GPS
// texts end at "ASCII": the zeros padding the character code stop them before the actual words.
// ASCII entries also lose the blanks before the zero, so "Maker  " becomes "Maker".
TEST(ByteRules, GenericTextsAndData) {
    Check({
        {"MakerNote from a letter", 0x927C, kTypeUndefined, S("Nikon\0\x02\x10", 8), "Nikon", vkb::kIfdExif},
        {"MakerNote from a zero byte", 0x927C, kTypeUndefined, S("\0\x01\xab", 3), "0x00, 0x01, 0xab",
         vkb::kIfdExif},
        {"GPSProcessingMethod stops at the code", 0x001B, kTypeUndefined, S("ASCII\0\0\0GPS", 11), "ASCII"},
        {"GPSAreaInformation", 0x001C, kTypeUndefined, S("ASCII\0\0\0Tokyo", 13), "ASCII"},
        {"BYTE holding UTF-16", 0xC000, kTypeByte, S("A\0B\0", 4), "A", vkb::kIfdTiff},
        {"ASCII with several strings", 0x010F, kTypeAscii, S("Maker  \0Other", 13), "Maker", vkb::kIfdTiff},
    });
}

// The first eight bytes choose the decoding and are never shown; an undefined or unknown code
// gives an empty text even when words follow. ASCII and UNICODE comments end at their first zero
// and lose trailing blanks. For the surrogate pair, 3D D8 00 DE are the units D83D and DE00, which
// combine to U+1F600, or F0 9F 98 80 in UTF-8. A surrogate without its partner becomes U+FFFD (EF
// BF BD), and the unit after it is still decoded.
TEST(ByteRules, UserCommentByCharacterCode) {
    Check({
        {"undefined code", 0x9286, kTypeUndefined, S("\0\0\0\0\0\0\0\0text", 12), "", vkb::kIfdExif},
        {"unknown code", 0x9286, kTypeUndefined, S("XYZ\0\0\0\0\0text", 12), "", vkb::kIfdExif},
        {"ASCII", 0x9286, kTypeUndefined, S("ASCII\0\0\0Hello   ", 16), "Hello", vkb::kIfdExif},
        {"ASCII up to its zero byte", 0x9286, kTypeUndefined, S("ASCII\0\0\0ab\0cd", 13), "ab",
         vkb::kIfdExif},
        {"ASCII blanks only", 0x9286, kTypeUndefined, S("ASCII\0\0\0     ", 13), "", vkb::kIfdExif},
        {"JIS copied as it is", 0x9286, kTypeUndefined, S("JIS\0\0\0\0\0\x1b$B", 11), "\x1b$B",
         vkb::kIfdExif},
        {"code alone", 0x9286, kTypeUndefined, S("ASCII\0\0\0", 8), "", vkb::kIfdExif},
        {"shorter than its code", 0x9286, kTypeUndefined, "ASC", "", vkb::kIfdExif},
        {"UNICODE", 0x9286, kTypeUndefined, S("UNICODE\0H\0i\0 \0 \0", 16), "Hi", vkb::kIfdExif},
        {"UNICODE up to the zero unit", 0x9286, kTypeUndefined, S("UNICODE\0a\0\0\0b\0", 14), "a",
         vkb::kIfdExif},
        {"UNICODE odd last byte dropped", 0x9286, kTypeUndefined, S("UNICODE\0a\0b", 11), "a", vkb::kIfdExif},
        {"UNICODE Japanese", 0x9286, kTypeUndefined, S("UNICODE\0\xe5\x65\x2c\x67", 12),
         "\xe6\x97\xa5\xe6\x9c\xac", vkb::kIfdExif},
        {"UNICODE surrogate pair", 0x9286, kTypeUndefined, S("UNICODE\0\x3d\xd8\x00\xde", 12),
         "\xf0\x9f\x98\x80", vkb::kIfdExif},
        {"UNICODE lone surrogates", 0x9286, kTypeUndefined, S("UNICODE\0\x00\xdcx\0\x3d\xd8", 14),
         "\xef\xbf\xbdx\xef\xbf\xbd", vkb::kIfdExif},
        {"UNICODE lead surrogate before a letter", 0x9286, kTypeUndefined, S("UNICODE\0\x3d\xd8y\0", 12),
         "\xef\xbf\xbdy", vkb::kIfdExif},
    });
}

TEST(ByteRules, UnicodeCommentFillsTheTextWithWholeCharactersOnly) {
    // 32000 units of U+3042, three UTF-8 bytes each: 21845 characters fit.
    std::string bytes = S("UNICODE\0", 8);
    // The unit is written low byte first. Neither byte is zero, so appending a plain literal loses
    // nothing.
    for (int i = 0; i < 32000; ++i) bytes += "\x42\x30";
    const std::string text = Render(0x9286, kTypeUndefined, ByteValues(bytes));
    // 21845 * 3 is exactly 65535, so this case fills the text to its last byte; the check of the
    // final three bytes shows that the last character is whole.
    EXPECT_EQ(text.size(), 65535u);
    EXPECT_EQ(text.substr(text.size() - 3), "\xe3\x81\x82");

    // One more byte at the front: 21844 characters, since the next would not fit whole.
    bytes.insert(8, "a\0", 2);
    // Dropping the last unit keeps the comment at 32000 units after the insertion. The text is
    // then 1 + 65532 = 65533 bytes long, and the two bytes left over cannot hold another
    // three-byte character.
    bytes.erase(bytes.size() - 2);
    const std::string shifted = Render(0x9286, kTypeUndefined, ByteValues(bytes));
    EXPECT_EQ(shifted.size(), 1u + 21844 * 3);

    // A comment that claims 2^31 - 1 bytes is read up to its first zero unit.
    const std::string huge = Render(0x9286, kTypeUndefined, ByteValues(S("UNICODE\0O\0K\0", 12), 0x7fffffff));
    EXPECT_EQ(huge, "OK");
}

// A text's UTF-16 units, little-endian.
std::string Utf16Le(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(ByteRules, WindowsTextsAreLittleEndianUtf16InEitherFile) {
    // A table type of its own, because most rows here are BYTE values in IFD0 and each one is
    // rendered in both byte orders, an option that Check does not pass on.
    const struct {
        const char* what;
        uint16_t tag;
        std::string bytes;
        std::string text;
        uint16_t type = kTypeByte;
        vkb::IfdKind directory = vkb::kIfdTiff;
    } cases[] = {
        {"XPTitle", 0x9C9B, Utf16Le(u"Sunset at the lake") + S("\0\0", 2), "Sunset at the lake"},
        {"XPComment", 0x9C9C, Utf16Le(u"caf\u00e9 \u2615") + S("\0\0", 2), "caf\xc3\xa9 \xe2\x98\x95"},
        {"XPAuthor", 0x9C9D, Utf16Le(u"\u65e5\u672c") + S("\0\0", 2), "\xe6\x97\xa5\xe6\x9c\xac"},
        {"XPKeywords", 0x9C9E, Utf16Le(u"lake;sunset") + S("\0\0", 2), "lake;sunset"},
        {"XPSubject", 0x9C9F, Utf16Le(u"Evening") + S("\0\0", 2), "Evening"},
        {"without a zero unit", 0x9C9B, Utf16Le(u"Hi"), "Hi"},
        {"up to the zero unit", 0x9C9B, S("a\0\0\0b\0", 6), "a"},
        {"odd last byte dropped", 0x9C9B, S("a\0b", 3), "a"},
        {"empty", 0x9C9B, S("\0\0", 2), ""},
        {"one byte", 0x9C9B, "a", ""},
        {"trailing blanks kept", 0x9C9B, Utf16Le(u"ok  "), "ok  "},
        {"surrogate pair", 0x9C9C, S("\x3d\xd8\x00\xde", 4), "\xf0\x9f\x98\x80"},
        {"lone surrogates", 0x9C9C, S("\x00\xdcx\0\x3d\xd8", 6), "\xef\xbf\xbdx\xef\xbf\xbd"},
        {"lead surrogate before a letter", 0x9C9C, S("\x3d\xd8y\0", 4), "\xef\xbf\xbdy"},
        {"no byte order mark: FF FE is U+FEFF", 0x9C9B, S("\xff\xfeH\0", 4), "\xef\xbb\xbfH"},
        {"UNDEFINED keeps the generic rule", 0x9C9B, Utf16Le(u"Sunset"), "S", kTypeUndefined},
        {"ASCII keeps the generic rule", 0x9C9B, "Sunset", "Sunset", kTypeAscii},
        {"no tag rules in Interoperability", 0x9C9B, Utf16Le(u"Sunset"), "S", kTypeByte,
         vkb::kIfdInteroperability},
    };
    // The expected text is the same for II and MM files. If the units followed the file's order,
    // "H" stored as 48 00 would be read as U+4800 in an MM file and the rows would fail with the
    // (MM) label.
    for (const vkb::ByteOrder order : {vkb::ByteOrder::kLittle, vkb::ByteOrder::kBig}) {
        for (const auto& c : cases) {
            RenderOptions options;
            options.directory = c.directory;
            options.order = order;
            EXPECT_EQ(Render(c.tag, c.type, ByteValues(c.bytes), options), c.text)
                << c.what << (order == vkb::ByteOrder::kBig ? " (MM)" : " (II)");
        }
    }
}

TEST(ByteRules, WindowsTextFillsTheTextWithWholeCharactersOnly) {
    // 32000 units of U+3042, three UTF-8 bytes each: 21845 characters fit,
    // and the 21846th is not begun.
    std::string bytes;
    for (int i = 0; i < 32000; ++i) bytes += "\x42\x30";
    const std::string text = Render(0x9C9C, kTypeByte, ByteValues(bytes));
    EXPECT_EQ(text.size(), 65535u);
    EXPECT_EQ(text.substr(text.size() - 3), "\xe3\x81\x82");
    // There is no character code in front here, so the extra "a" goes in at position 0. The size
    // comes out as 65533 again, by the same sum as for the user comment.
    bytes.insert(0, "a\0", 2);
    EXPECT_EQ(Render(0x9C9C, kTypeByte, ByteValues(bytes)).size(), 1u + 21844 * 3);

    // A value that claims 2^31 - 1 bytes is read up to its first zero unit.
    EXPECT_EQ(Render(0x9C9C, kTypeByte, ByteValues(S("O\0K\0", 4), 0x7fffffff)), "OK");
}

// The value starts with two 16-bit counts, high byte first, followed by one colour code per byte.
// Code n up to 6 has the id 65514 + n, so 6 is 65520; code 7 gets the text of 65509. A missing
// count reads as 0, and without colour bytes the "; " is left out as well.
TEST(ByteRules, CfaPattern) {
    FakeTexts texts;
    texts.Set(65514, "R").Set(65515, "G").Set(65516, "B").Set(65520, "W").Set(65509, "?");
    Check(
        {
            {"2 x 2 Bayer", 0xA302, kTypeUndefined, S("\0\x02\0\x02\0\x01\x01\x02", 8), "2, 2; R, G, G, B",
             vkb::kIfdExif},
            {"repeat counts are big-endian", 0xA302, kTypeUndefined, S("\x01\x00\0\x01\x06", 5), "256, 1; W",
             vkb::kIfdExif},
            {"unknown colour code", 0xA302, kTypeUndefined, S("\0\x01\0\x01\x07", 5), "1, 1; ?",
             vkb::kIfdExif},
            {"no colour bytes", 0xA302, kTypeUndefined, S("\0\x02\0\x02", 4), "2, 2", vkb::kIfdExif},
            {"shorter than its head", 0xA302, kTypeUndefined, S("\0\x02", 2), "2, 0", vkb::kIfdExif},
        },
        texts);
    // Names of 6 characters: the 31-character colour list is cut in the fourth.
    Check({{"colour list cut", 0xA302, kTypeUndefined, S("\0\x02\0\x02\0\x01\x01\x02", 8),
            "2, 2; T65514, T65515, T65515, T6551", vkb::kIfdExif}});
    FakeTexts none;
    // With these texts gone each colour adds just ", ". The 31 characters hold fifteen of these
    // and a comma; less the last two, 29 remain: fifteen commas with blanks between them. The list
    // thus stops at its own limit, whatever size is claimed.
    for (uint16_t id = 65514; id <= 65520; ++id) none.Remove(id);
    const std::string huge =
        Render(0xA302, kTypeUndefined, ByteValues(S("\0\x02\0\x02\0\x01", 6), 0x7fffffff), none,
               {false, vkb::kIfdExif});
    EXPECT_EQ(huge, "2, 2; , , , , , , , , , , , , , , ,");
}

TEST(ByteRules, ColumnTables) {
    // Two columns, one row and the zero-terminated names "A" and "B", with the counts low byte
    // first, unlike the colour pattern's. The pairs that follow are read as far as whole ones are
    // stored, not as columns times rows: Pair(3, 0) alone gives one value for two columns, and
    // negative counts still show the 4.
    const std::string ab = Le16(2) + Le16(1) + S("A\0B\0", 4);
    Check({
        {"two columns, one row", 0x8828, kTypeUndefined, ab + Pair(1, 1) + Pair(2, 1), "2, 1; A, B; 1, 2",
         vkb::kIfdExif},
        {"SpatialFrequencyResponse", 0xA20C, kTypeUndefined, ab + Pair(15, 10) + Pair(-5, 10),
         "2, 1; A, B; 1.5, -0.5", vkb::kIfdExif},
        {"no values", 0x8828, kTypeUndefined, ab, "2, 1; A, B", vkb::kIfdExif},
        {"half a pair is not read", 0x8828, kTypeUndefined, ab + Le32(7) + "xyz", "2, 1; A, B",
         vkb::kIfdExif},
        {"no columns", 0x8828, kTypeUndefined, Le16(0) + Le16(1) + Pair(1, 1) + Pair(2, 1), "0, 1; 1, 2",
         vkb::kIfdExif},
        {"names run to the end", 0x8828, kTypeUndefined, Le16(3) + Le16(1) + "A" + S("\0", 1) + "B",
         "3, 1; A, B", vkb::kIfdExif},
        {"zero denominator reads as 1", 0x8828, kTypeUndefined, ab + Pair(3, 0), "2, 1; A, B; 3",
         vkb::kIfdExif},
        {"negative counts", 0x8828, kTypeUndefined, Le16(-1) + Le16(-2) + Pair(4, 1), "-1, -2; 4",
         vkb::kIfdExif},
        {"shorter than its head", 0x8828, kTypeUndefined, "\x05", "5, 0", vkb::kIfdExif},
    });
}

TEST(ByteRules, ColumnTableWithHugeCountsCostsAFullText) {
    // 32767 columns claimed, none stored: every name is empty.
    const std::string names = Render(0x8828, kTypeUndefined, ByteValues(Le16(32767) + Le16(1), 0x7fffffff),
                                     FakeTexts(), {false, vkb::kIfdExif});
    EXPECT_EQ(names.substr(0, 14), "32767, 1; , , ");
    // The head takes 10 characters and 32767 empty names at two each would need 65534 more, so the
    // text fills up at 65535 and then drops its last two characters.
    EXPECT_EQ(names.size(), 65533u);
    // No columns and 2^31 - 1 bytes of values: the list stops when full.
    const std::string values =
        Render(0xA20C, kTypeUndefined, ByteValues(Le16(0) + Le16(0) + Pair(1, 1), 0x7fffffff), FakeTexts(),
               {false, vkb::kIfdExif});
    // The pairs behind the stored one read as 0/0, and a zero denominator counts as 1, hence the
    // zeros. The claimed size would hold about 268 million pairs, so the loop has to end on the
    // full text.
    EXPECT_EQ(values.substr(0, 15), "0, 0; 1, 0, 0, ");
    EXPECT_EQ(values.size(), 65533u);
}

}  // namespace

// korbu's table as a terminal shows it: columns aligned by display width,
// values that keep to their column and their lines, binary data told by its
// size, and nothing that a terminal would take for a control sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "listings/directory_names.h"
#include "listings/display_width.h"
#include "listings/text_listing.h"
#include "listings/visible_text.h"
#include "vkbcore.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The listing of `rows` as it reaches standard output.
std::string Listed(const std::vector<korbu::TextRow>& rows, const korbu::ListingStyle& style = {}) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    korbu::WriteListing(rows, style, out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

// A byte list as the library renders BYTE and UNDEFINED values.
std::string ByteList(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        char item[8];
        std::snprintf(item, sizeof item, "0x%02zx, ", i % 256);
        text += item;
    }
    text.resize(text.size() - 2);
    return text;
}

TEST(TextListing, AlignsValuesByDisplayColumns) {
    const std::vector<korbu::TextRow> rows = {
        {VKB_KIND_TIFF, 0x010F, "メーカー名", "Canon"},
        {VKB_KIND_EXIF, 0x829D, "F値", "F7.1"},
        {VKB_KIND_INTEROPERABILITY, 0x0001, "0x0001", "R98"},
        {VKB_KIND_GPS, 0x0000, "GPSタグのバージョン", "2.2.0.0"},
        {VKB_KIND_THUMBNAIL, 0x0103, "圧縮の種類", "JPEG圧縮"},
    };
    const auto lines = Lines(Listed(rows));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(0, 9), "Directory");
    const size_t valueColumn = korbu::DisplayWidth(lines[0].substr(0, lines[0].find("Value")));
    const char* values[] = {"Canon", "F7.1", "R98", "2.2.0.0", "JPEG圧縮"};
    const char* kinds[] = {"Tiff ", "Exif ", "Interoperability ", "GPS ", "Thumbnail "};
    for (size_t i = 0; i < 5; ++i) {
        const std::string& line = lines[i + 1];
        EXPECT_EQ(line.rfind(kinds[i], 0), 0u) << line;
        const size_t at = line.rfind(values[i]);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_EQ(korbu::DisplayWidth(line.substr(0, at)), valueColumn) << line;
    }
    EXPECT_NE(lines[1].find("0x010f"), std::string::npos);
}

TEST(TextListing, ControlCharactersAreShownNotSent) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"two\nlines\tand\r", "two\\nlines\\tand\\r"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0bel\x07"
                     "del\x7f",
                     12),
         "nul\\x00bel\\x07del\\x7f"},
        {"c1 \xC2\x9B"
         "2J",
         "c1 \\u009b2J"},                                // U+009B, a CSI to some terminals
        {"bad \xFF\xC3 bytes", "bad \\xff\\xc3 bytes"},  // not UTF-8
        {"a\\b C:\\dir", "a\\b C:\\dir"},                // a backslash stays as it is
        // The bidirectional controls, which turn what follows them round
        // ("photo\u202egpj.exe" shows as a JPEG's name), and the characters
        // beside them that stay.
        {"photo\xE2\x80\xAEgpj.exe", "photo\\u202egpj.exe"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202a\\u202b\\u202c\\u202d"},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        {"カメラ \xE2\x80\x93 é", "カメラ \xE2\x80\x93 é"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(korbu::VisibleText(c.text), c.shown) << c.shown;

    const auto lines = Lines(Listed({{VKB_KIND_EXIF, 0x9286, "User\nComment", "two\nlines\x1b[2J"},
                                     {VKB_KIND_EXIF, 0x9290, "SubSecTime", ""}}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("User\\nComment  two\\nlines\\x1b[2J"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].back(), ' ') << "no trailing blanks";
}

// MakerNotes, ICC profiles and XMP packets stored as bytes, which the
// library renders as byte lists: over 64 bytes they are told by their size,
// unless --full asks for every value whole.
TEST(TextListing, LongBinaryDataIsToldByItsSize) {
    struct Case {
        const char* what;
        korbu::TextRow row;
        std::string shown;
    } cases[] = {
        {"an UNDEFINED MakerNote",
         {VKB_KIND_EXIF, 0x927C, "MakerNote", ByteList(5000), 7, 5000},
         "(5000 bytes of binary data)"},
        {"a BYTE XMP packet",
         {VKB_KIND_TIFF, 0x02BC, "XMLPacket", ByteList(65), 1, 65},
         "(65 bytes of binary data)"},
        {"a list cut by the library",
         {VKB_KIND_EXIF, 0x927C, "MakerNote", ByteList(20000).substr(0, 65533), 7, 20000},
         "(20000 bytes of binary data)"},
        {"64 bytes are shown", {VKB_KIND_EXIF, 0xA302, "CFAPattern", ByteList(64), 7, 64}, ByteList(64)},
        {"text from bytes is shown", {VKB_KIND_EXIF, 0x9286, "UserComment", "hello", 7, 200}, "hello"},
        {"a SHORT list is not binary",
         {VKB_KIND_TIFF, 0x0111, "StripOffsets", ByteList(80), 3, 80},
         ByteList(80)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korbu::ShownValue(c.row, false), c.shown) << c.what;
        EXPECT_EQ(korbu::ShownValue(c.row, true), korbu::VisibleText(c.row.value)) << c.what;
    }
}

TEST(TextListing, LongValuesWrapBelowTheirColumn) {
    // Words break after the last blank that fits; a word longer than the
    // line breaks where the line ends; wide characters count two columns.
    struct Case {
        std::string text;
        size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three four", 9, {"one two", "three", "four"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"写真写真写真", 5, {"写真", "写真", "写真"}},
        {"fits", 4, {"fits"}},
        {"", 4, {""}},
    };
    for (const Case& c : cases) {
        const auto got = korbu::WrapLines(c.text, c.width);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines) << c.text;
    }

    const std::string longText = std::string(700, 'x') + " " + std::string(300, 'y');
    const std::vector<korbu::TextRow> rows = {{VKB_KIND_TIFF, 0x010E, "ImageDescription", longText},
                                              {VKB_KIND_TIFF, 0x0111, "StripOffsets", ByteList(300), 4, 300}};
    const auto lines = Lines(Listed(rows, {false, 100}));
    for (const std::string& line : lines) EXPECT_LE(korbu::DisplayWidth(line), 100u) << line;
    // The description's lines: its row, then those indented to the value
    // column up to the next row; together they are the whole value, less
    // the blank at the one break between words.
    const size_t valueColumn = lines[0].find("Value");
    std::string joined = lines[1].substr(valueColumn);
    for (size_t i = 2; i < lines.size() && lines[i].starts_with(std::string(valueColumn, ' ')); ++i)
        joined += lines[i].substr(valueColumn);
    EXPECT_EQ(joined, std::string(700, 'x') + std::string(300, 'y'));

    // --full: one line per entry, every value whole.
    const auto full = Lines(Listed(rows, {true, 100}));
    ASSERT_EQ(full.size(), 3u);
    EXPECT_TRUE(full[1].ends_with("  " + longText)) << full[1];
    EXPECT_TRUE(full[2].ends_with("  " + ByteList(300))) << full[2];
}

TEST(TextListing, NamesEachDirectoryOnce) {
    EXPECT_STREQ(korbu::NameOfDirectory(VKB_KIND_TIFF), "Tiff");
    EXPECT_STREQ(korbu::NameOfDirectory(VKB_KIND_THUMBNAIL), "Thumbnail");
    EXPECT_STREQ(korbu::NameOfDirectory(VKB_KIND_EXIF), "Exif");
    EXPECT_STREQ(korbu::NameOfDirectory(VKB_KIND_GPS), "GPS");
    EXPECT_STREQ(korbu::NameOfDirectory(VKB_KIND_INTEROPERABILITY), "Interoperability");
    EXPECT_STREQ(korbu::NameOfDirectory(7), "unknown");
}

}  // namespace

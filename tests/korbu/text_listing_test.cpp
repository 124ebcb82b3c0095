#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "display_width.h"
#include "text_listing.h"
#include "vkbcore.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The listing of `rows` as it reaches standard output.
std::string Listed(const std::vector<korbu::TextRow>& rows) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    korbu::WriteListing(rows, out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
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
    EXPECT_EQ(lines[0].substr(0, 4), "Kind");
    const size_t valueColumn = korbu::DisplayWidth(lines[0].substr(0, lines[0].find("Value")));
    const char* values[] = {"Canon", "F7.1", "R98", "2.2.0.0", "JPEG圧縮"};
    const char* kinds[] = {"Tiff ", "Exif ", "Interop ", "GPS ", "Thumbnail "};
    for (size_t i = 0; i < 5; ++i) {
        const std::string& line = lines[i + 1];
        EXPECT_EQ(line.rfind(kinds[i], 0), 0u) << line;
        const size_t at = line.rfind(values[i]);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_EQ(korbu::DisplayWidth(line.substr(0, at)), valueColumn) << line;
    }
    EXPECT_NE(lines[1].find("0x010f"), std::string::npos);
}

TEST(TextListing, KeepsEachEntryOnOneLine) {
    const auto text = Listed({{VKB_KIND_EXIF, 0x9286, "UserComment", "two\nlines\tand tab"},
                                            {VKB_KIND_EXIF, 0x9290, "SubSecTime", ""}});
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("two lines and tab"), std::string::npos);
    EXPECT_NE(lines[2].back(), ' ') << "no trailing blanks";
}

TEST(TextListing, NamesTheKinds) {
    EXPECT_EQ(korbu::KindName(VKB_KIND_TIFF), "Tiff");
    EXPECT_EQ(korbu::KindName(VKB_KIND_THUMBNAIL), "Thumbnail");
    EXPECT_EQ(korbu::KindName(VKB_KIND_EXIF), "Exif");
    EXPECT_EQ(korbu::KindName(VKB_KIND_GPS), "GPS");
    EXPECT_EQ(korbu::KindName(VKB_KIND_INTEROPERABILITY), "Interop");
    EXPECT_EQ(korbu::KindName(7), "7");
}

}  // namespace

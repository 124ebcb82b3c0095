// korbu's listings over a folder of camera files, as a terminal receives
// them: the table keeps its lines short, no listing carries a control
// character, the raw listing tells directories apart, and the signed and
// real types show their values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <utf8.h>

#include "json_lines_reader.h"
#include "korbu_run.h"
#include "tiff_builder.h"

namespace fs = std::filesystem;
using korbutest::Korbu;
using korbutest::Lines;
using vkbtest::Bytes;
using vkbtest::Order;

namespace {

// Words of `n` characters in all, blanks between.
std::string Words(size_t n) {
    std::string text;
    while (text.size() < n) text += "photograph ";
    text.resize(n);
    return text;
}

Bytes Binary(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    bytes[0] = 0x01;  // not a letter: the library renders it as a byte list
    return bytes;
}

// A camera file with what makes listings long or dangerous: a long
// description, control characters in texts, a MakerNote, an XMP packet as
// bytes, a long SHORT list, a GPS and an Interoperability directory that
// both hold tag 0x0001, and entries of the signed and real types.
Bytes HostileCameraFile(Order order) {
    vkbtest::TiffBuilder tiff(order);
    vkbtest::Ifd& ifd0 = tiff.Ifd0();
    ifd0.Ascii(0x010E, Words(3000)).Ascii(0x010F, "Maker\x1b[31m").Ascii(0x0110, "Model\nTwo\rLines\x07");
    ifd0.Ascii(0x0131,
               "Editor \xC2\x9B"
               "2J \x7F \xFF\xFE");
    const std::string xmp = "<?xpacket begin=''?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n" + Words(2000) +
                            "\n</x:xmpmeta>\n<?xpacket end='w'?>";
    ifd0.Byte(0x02BC, Bytes(xmp.begin(), xmp.end()));
    std::vector<uint16_t> offsets(1000);
    for (size_t i = 0; i < offsets.size(); ++i) offsets[i] = static_cast<uint16_t>(i * 3);
    ifd0.Short(0xC000, offsets);
    vkbtest::Ifd& exif = tiff.NewIfd();
    ifd0.Pointer(0x8769, exif);
    exif.Undefined(0x927C, Binary(5000));
    const std::string comment = std::string("ASCII\0\0\0", 8) + "line one\nline two\x1b]0;title\x07";
    exif.Undefined(0x9286, Bytes(comment.begin(), comment.end()));
    exif.SByte(0xC001, {-5, 5}).SShort(0xC002, {-2, 300}).Float(0xC003, {1.5F, 0.1F}).Double(0xC004, {-0.25});
    vkbtest::Ifd& interop = tiff.NewIfd();
    exif.Pointer(0xA005, interop);
    interop.Ascii(0x0001, "R98");
    vkbtest::Ifd& gps = tiff.NewIfd();
    ifd0.Pointer(0x8825, gps);
    gps.Ascii(0x0001, "N");
    return vkbtest::WrapInJpeg(tiff.Build());
}

// A folder of camera files: the samples, and the hostile file in both byte
// orders, one of them under a name that holds an escape sequence itself.
class KorbuListings : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& e : fs::directory_iterator(VKB_SAMPLES_DIR))
            if (e.path().extension() != ".md")
                fs::copy_file(e.path(), dir_ + "/" + e.path().filename().string());
        folder_.Write("hostile-ii.jpg", HostileCameraFile(Order::kLittle));
        folder_.Write("hostile-mm\x1b[2J.jpg", HostileCameraFile(Order::kBig));
    }

    const korbutest::TempFolder folder_;
    const std::string& dir_ = folder_.path();
};

// The first control character (or byte that is not UTF-8) of `out` other
// than the line feeds that end lines; npos when there is none.
size_t FirstControl(const std::string& out) {
    if (!utf8::is_valid(out.begin(), out.end()))
        return utf8::find_invalid(out.begin(), out.end()) - out.begin();
    for (auto it = out.begin(); it != out.end();) {
        const auto at = it;
        const uint32_t code = utf8::unchecked::next(it);
        if (code != '\n' && (code < 0x20 || (code >= 0x7F && code <= 0x9F)))
            return static_cast<size_t>(at - out.begin());
    }
    return std::string::npos;
}

TEST_F(KorbuListings, NoLineOfTheTableIsLongerThan400Characters) {
    for (const std::string language : {"en", "ja"}) {
        const auto run = Korbu("-r --lang " + language + " " + dir_);
        ASSERT_EQ(run.status, 0) << run.err;
        size_t longest = 0;
        std::string where;
        for (const std::string& line : Lines(run.out)) {
            const size_t length = utf8::distance(line.begin(), line.end());
            if (length > longest) {
                longest = length;
                where = line.substr(0, 80);
            }
        }
        EXPECT_LE(longest, 400u) << language << ": " << where;
        // What was shortened says so: the MakerNote and the XMP packet of
        // both hostile files.
        size_t binary = 0;
        for (size_t at = 0; (at = run.out.find(" bytes of binary data)", at)) != std::string::npos; ++at)
            ++binary;
        EXPECT_EQ(binary, 4u);
        EXPECT_NE(run.out.find("  (5000 bytes of binary data)\n"), std::string::npos);
    }
}

TEST_F(KorbuListings, NoListingSendsAControlCharacterToTheTerminal) {
    for (const std::string listing : {"", "--full", "--raw", "--json"}) {
        SCOPED_TRACE(listing);
        const auto run = Korbu(listing + " -r " + dir_);
        ASSERT_EQ(run.status, 0) << run.err;
        const size_t at = FirstControl(run.out);
        EXPECT_EQ(at, std::string::npos)
            << run.out.substr(at == std::string::npos ? 0 : at - std::min<size_t>(at, 40), 80);
        EXPECT_EQ(FirstControl(run.err), std::string::npos) << run.err;
    }
    // Shown, not lost: the table and the raw listing escape them alike.
    for (const std::string listing : {"", "--raw"}) {
        const auto run = Korbu(listing + " " + dir_ + "/hostile-ii.jpg");
        EXPECT_NE(run.out.find("Maker\\x1b[31m"), std::string::npos) << listing;
        EXPECT_NE(run.out.find("Model\\nTwo\\rLines\\x07"), std::string::npos) << listing;
        EXPECT_NE(run.out.find("Editor \\u009b2J \\x7f \\xff\\xfe"), std::string::npos) << listing;
    }
    const auto named = Korbu(dir_ + "/hostile-mm*.jpg");
    EXPECT_NE(named.out.find("hostile-mm\\x1b[2J.jpg: "), std::string::npos) << named.out.substr(0, 200);
}

TEST_F(KorbuListings, RawListingNamesTheDirectoryOfEachEntry) {
    const auto run = Korbu("--raw " + dir_ + "/hostile-ii.jpg");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Directory         Tag     Type            Count  Value");
    EXPECT_NE(run.out.find("\nInteroperability  0x0001  ASCII               4  R98\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nGPS               0x0001  ASCII               2  N\n"), std::string::npos)
        << run.out;
}

// The library delivers SBYTE, SSHORT, FLOAT and DOUBLE values: the raw
// listing decodes them and JSON carries their bytes.
TEST_F(KorbuListings, SignedAndRealTypesShowTheirValues) {
    for (const Order order : {Order::kLittle, Order::kBig}) {
        const std::string path = dir_ + (order == Order::kBig ? "/hostile-mm\x1b[2J.jpg" : "/hostile-ii.jpg");
        const auto raw = Korbu("--raw '" + path + "'");
        ASSERT_EQ(raw.status, 0) << raw.err;
        for (const char* row :
             {"0xc001  SBYTE               2  -5,5\n", "0xc002  SSHORT              2  -2,300\n",
              "0xc003  FLOAT               2  1.5,0.1\n", "0xc004  DOUBLE              1  -0.25\n"})
            EXPECT_NE(raw.out.find(std::string("Exif              ") + row), std::string::npos) << row;

        const auto json = Korbu("--json '" + path + "'");
        ASSERT_EQ(json.status, 0) << json.err;
        const std::vector<korbutest::JsonFile> files = korbutest::ReadJsonLines(json.out);
        ASSERT_EQ(files.size(), 1u);
        const bool big = order == Order::kBig;
        const std::pair<int64_t, std::string> expected[] = {
            {0xC001, "fb05"},
            {0xC002, big ? "fffe012c" : "feff2c01"},
            {0xC003, big ? "3fc000003dcccccd" : "0000c03fcdcccc3d"},
            {0xC004, big ? "bfd0000000000000" : "000000000000d0bf"},
        };
        for (const auto& [tag, bytes] : expected) {
            bool found = false;
            for (const korbutest::JsonEntry& entry : files[0].entries) {
                if (entry.tag != tag) continue;
                found = true;
                EXPECT_EQ(entry.raw, bytes) << tag;
            }
            EXPECT_TRUE(found) << tag;
        }
    }
}

}  // namespace

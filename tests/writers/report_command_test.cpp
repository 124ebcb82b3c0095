// Commands 6 and 7 through the library's C interface, on a file opened
// with command 1. No language module is loaded here: the entries carry no
// kind, tag, name or value, and no template can be loaded.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

// A folder of the test's own, removed with the process's temporary folder.
std::string FolderForTest() {
    // The folder takes the running test's name, so this may only be called inside a test: outside
    // one, current_test_info() is null.
    return vkbtest::NewTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A file that cannot be opened gives an empty string, so a missing report shows up as a mismatch
// and not as an error of its own.
std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The size comes from the array itself, so a text that is too long is cut to N - 1 characters and
// always ends in a zero byte. The "%s" keeps percent signs in the text literal.
template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// Fills a request with a folder, a file name and the five directory names. Everything else is
// zero, so there are no header lines unless a test sets headerCount.
std::unique_ptr<CsvReportRequest> CsvRequest(const std::string& folder, const std::string& name) {
    auto request = std::make_unique<CsvReportRequest>();
    std::memset(request.get(), 0, sizeof *request);
    SetText(request->folder, folder);
    SetText(request->fileName, name);
    const char* kinds[] = {"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};
    for (int i = 0; i < 5; ++i) SetText(request->kindNames[i], kinds[i]);
    return request;
}

// A TIFF with three entries in its primary directory.
int32_t OpenSmallTiff() {
    // The answer of Open is the number of entries, one for each of the three tags, which the tests
    // assert as 3 before they write anything.
    vkbtest::TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker").Ascii(0x0110, "Model \"X\"").Short(0x0112, {6});
    const std::string path = vkbtest::WriteTempFile("report_command.tif", tiff.Build());
    const std::u16string wide(path.begin(), path.end());
    return vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str()));
}

// First in this file: the library has no file open yet.
TEST(WriteReportCommand, RefusesWithoutARequestOrAnOpenFile) {
    const std::string folder = FolderForTest();
    auto request = CsvRequest(folder, "r.csv");
    // The request itself is complete, so this refusal comes from the missing open file alone.
    EXPECT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT, request.get()), VKB_E_FAILED);
    ASSERT_EQ(OpenSmallTiff(), 3);
    // The other way round: a file is open, but there is no request.
    EXPECT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT, nullptr), VKB_E_FAILED);
    // Clearing brings back the state without an open file, and the request that was refused at the
    // start is refused again.
    ASSERT_EQ(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), 0);
    EXPECT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT, request.get()), VKB_E_FAILED);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(WriteReportCommand, WritesOneCsvLinePerEntryInTheEncodingAsked) {
    ASSERT_EQ(OpenSmallTiff(), 3);
    const std::string folder = FolderForTest();
    auto request = CsvRequest(folder, "with-mark.csv");
    // With no module loaded the kind is 0, which picks the first directory name, and the tag is 0;
    // name and value are empty but still quoted. The three entries therefore give three equal
    // lines.
    const std::string line = "\"Tiff\",\"0x0000\",\"\",\"\"\r\n";
    EXPECT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT | VKB_STYLE_CSV | VKB_ENCODING_PARAMETER(0x001), request.get()),
              0);
    EXPECT_EQ(Contents(folder + "/with-mark.csv"), "\xEF\xBB\xBF" + line + line + line);

    SetText(request->fileName, "no-mark.csv");
    // The command word written out: 7 in the low byte is the command, 0 in the next byte the CSV
    // style, and 0x101 from bit 16 on the encoding, UTF-8 without the mark.
    EXPECT_EQ(vkbBegin(0x1010007, request.get()), 0);
    EXPECT_EQ(Contents(folder + "/no-mark.csv"), line + line + line);

    // Bits above 27 are not part of the encoding parameter.
    SetText(request->fileName, "high-bits.csv");
    // Shifted right by 16 this is 0xF001; its low twelve bits leave 0x001, so the mark is written
    // as in the first report.
    EXPECT_EQ(vkbBegin(0xF0010007, request.get()), 0);
    EXPECT_EQ(Contents(folder + "/high-bits.csv"), "\xEF\xBB\xBF" + line + line + line);
}

// The library reads an aligned record where it lies and copies one at an
// odd address: both give the same report.
TEST(WriteReportCommand, ARecordAtAnOddAddressGivesTheSameReport) {
    ASSERT_EQ(OpenSmallTiff(), 3);
    const std::string folder = FolderForTest();
    auto aligned = CsvRequest(folder, "aligned.csv");
    SetText(aligned->headerLabels[0], "Label");
    SetText(aligned->headerValues[0], "Value");
    aligned->headerCount = 1;
    ASSERT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT | VKB_ENCODING_PARAMETER(0x101), aligned.get()), 0);

    // One byte more than the record. The vector's storage is aligned, so the address one byte in
    // is odd.
    std::vector<unsigned char> room(sizeof(CsvReportRequest) + 1);
    unsigned char* odd = room.data() + 1;
    std::memcpy(odd, aligned.get(), sizeof(CsvReportRequest));
    // The name is written through a byte pointer and the field's offset, because a
    // CsvReportRequest must not be accessed as an object at an odd address.
    std::snprintf(reinterpret_cast<char*>(odd) + offsetof(CsvReportRequest, fileName),
                  sizeof aligned->fileName, "%s", "odd.csv");
    ASSERT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT | VKB_ENCODING_PARAMETER(0x101), odd), 0);

    const std::string report = Contents(folder + "/aligned.csv");
    // Looks at the content before comparing the two: if neither report had been written, both
    // would read as empty and be equal.
    EXPECT_TRUE(report.starts_with("\"Label\",\"Value\"\r\n")) << report;
    EXPECT_EQ(Contents(folder + "/odd.csv"), report);
}

TEST(WriteReportCommand, ClampsTheHeaderCount) {
    ASSERT_EQ(OpenSmallTiff(), 3);
    const std::string folder = FolderForTest();
    auto request = CsvRequest(folder, "r.csv");
    // All 16 header slots are filled, so the number of lines in the report shows exactly how many
    // of them the library used.
    for (int i = 0; i < 16; ++i) {
        SetText(request->headerLabels[i], "L" + std::to_string(i));
        SetText(request->headerValues[i], "V" + std::to_string(i));
    }
    struct Case {
        int32_t count;
        int lines;
    };
    // Counts above 16 are cut to 16 and negative ones count as 0, down to the smallest int32_t.
    for (const Case c : {Case{17, 16}, Case{1000, 16}, Case{16, 16}, Case{2, 2}, Case{0, 0}, Case{-1, 0},
                         Case{INT32_MIN, 0}}) {
        request->headerCount = c.count;
        // Each round writes the same file again. The report replaces the earlier one; if it were
        // appended, the second round would find 32 header lines.
        ASSERT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT | VKB_ENCODING_PARAMETER(0), request.get()), 0);
        const std::string text = Contents(folder + "/r.csv");
        size_t headerLines = 0;
        // Only header labels begin with a quote and an L: the values begin with V, and the entry
        // lines hold "Tiff", a tag and empty texts.
        for (size_t at = text.find("\"L"); at != std::string::npos; at = text.find("\"L", at + 1))
            ++headerLines;
        EXPECT_EQ(headerLines, static_cast<size_t>(c.lines)) << "headerCount " << c.count;
        if (c.lines > 0) {
            // The smallest count above zero is 2, so both lines are there whenever this is
            // checked.
            EXPECT_TRUE(text.starts_with("\"L0\",\"V0\"\r\n\"L1\",\"V1\"\r\n"));
        }
    }
}

TEST(WriteReportCommand, RefusesUnknownStylesAndMissingFolders) {
    ASSERT_EQ(OpenSmallTiff(), 3);
    const std::string folder = FolderForTest();
    auto request = CsvRequest(folder, "r.csv");
    // The second byte holds the style: 3 and 0xFF are not known, and they are refused before any
    // file is created.
    EXPECT_EQ(vkbBegin(0x307, request.get()), VKB_E_FAILED);
    EXPECT_EQ(vkbBegin(0xFF07, request.get()), VKB_E_FAILED);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    SetText(request->folder, folder + "/missing");
    // The library does not create the folder. This failure has its own code, apart from the one
    // for a bad request.
    EXPECT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT, request.get()), VKB_E_REPORT_FILE);
}

TEST(WriteReportCommand, HtmlStylesNeedATemplate) {
    ASSERT_EQ(OpenSmallTiff(), 3);
    const std::string folder = FolderForTest();
    // One record is passed for both styles. Its folder, file name and layout are filled in, so
    // what stops the report is the template.
    auto request = std::make_unique<OfficeReportRequest>();
    std::memset(request.get(), 0, sizeof *request);
    SetText(request->html.folder, folder);
    SetText(request->html.fileName, "page.htm");
    request->html.layoutCount = 1;
    request->html.layout[0] = 4;
    EXPECT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT | VKB_STYLE_HTML, request.get()), VKB_E_NO_TEMPLATE);
    EXPECT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT | VKB_STYLE_OFFICE, request.get()), VKB_E_NO_TEMPLATE);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(LoadHtmlTemplateCommand, ChecksSizesThenFindsNoResourceWithoutAModule) {
    // The parts add up to 1755, one more than the total of 1754, so the sizes are refused before
    // any template is looked for.
    HtmlFormRequest request{64000, 1754, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 495}};
    EXPECT_EQ(vkbBegin(VKB_CMD_LOAD_HTML_TEMPLATE, nullptr), VKB_E_FAILED);
    EXPECT_EQ(vkbBegin(VKB_CMD_LOAD_HTML_TEMPLATE, &request), VKB_E_TEMPLATE_SIZES);
    // Now the parts give 1260 + 494 = 1754. The sizes pass, and the next step fails because no
    // module is loaded.
    request.partSizes[10] = 494;
    EXPECT_EQ(vkbBegin(VKB_CMD_LOAD_HTML_TEMPLATE, &request), VKB_E_NO_TEMPLATE);
    // Both slots were 0, so -1 and 1 leave the sum at 1754. Only a check of each part by itself
    // refuses this request.
    request.partSizes[8] = -1;
    request.partSizes[9] = 1;
    EXPECT_EQ(vkbBegin(VKB_CMD_LOAD_HTML_TEMPLATE, &request), VKB_E_TEMPLATE_SIZES);
}

}  // namespace

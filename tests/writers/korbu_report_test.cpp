// korbu's report requests, filled from a real photograph and written by the
// library. No language module is loaded, so only the CSV report can be
// written; the HTML reports stop at their template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "outputs/report_command.h"
#include "temp_folder.h"

namespace {

// Opens the photograph anew before each test, since the library keeps its open file between calls.
// The tests of filled requests further down use no fixture, because they set their facts by hand.
class KorbuReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each byte becomes one UTF-16 unit, which is right for a path in ASCII.
        const std::u16string wide(photo_.begin(), photo_.end());
        // Open answers the number of entries, so a positive result means the file was read and has
        // some. The cast is needed because the request parameter is not const.
        ASSERT_GT(vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str())), 0);
    }

    const std::string photo_ = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";
    // Must stand before folder_, which refers to the path kept in this object; members are
    // initialised in the order they are declared.
    const korbutest::TempFolder temp_;
    const std::string& folder_ = temp_.path();
};

TEST_F(KorbuReportTest, FactsComeFromTheFileAndItsEntries) {
    // Gives an empty optional when the file cannot be described, so each test asserts it before
    // using the facts.
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->fileName, "Canon_40D.jpg");
    // The folder has no slash at its end; the slash between folder and name belongs to neither.
    EXPECT_EQ(facts->folder, VKB_SAMPLES_DIR);
    EXPECT_EQ(facts->size, std::filesystem::file_size(photo_));
    EXPECT_EQ(facts->make, "Canon");
    EXPECT_EQ(facts->model, "Canon EOS 40D");
    // DateTimeOriginal (2008:05:30 15:56:01), not DateTime (2008:07:31
    // 10:38:11, when GIMP saved it) nor the file's time.
    EXPECT_EQ(facts->captured, "2008-05-30 15:56:01");
    // A UTC time such as 2024-05-05T10:00:00Z has 20 characters. Only the length is checked,
    // because the file's time differs from one checkout to the next.
    EXPECT_EQ(facts->modifiedUtc.size(), 20u);
    // The photograph is still open in the library here, but a path that does not exist gives no
    // facts.
    EXPECT_FALSE(korbu::CollectReportFacts(folder_ + "/missing.jpg"));
}

TEST_F(KorbuReportTest, WritesTheCsvReportWithItsHeaderLines) {
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    ASSERT_EQ(korbu::WriteCsvReport(*facts, folder_, korbu::kCsvEncoding).code, 0);
    // The report is named after the photograph with .csv added to the full name. Binary mode keeps
    // the byte order mark and the CR LF line ends as they were written.
    std::ifstream file(folder_ + "/Canon_40D.jpg.csv", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(text.str().starts_with("\xEF\xBB\xBF\"File Name\",\"Canon_40D.jpg\"\r\n\"Folder\",\"" +
                                       std::string(VKB_SAMPLES_DIR) + "\"\r\n"))
        << text.str().substr(0, 200);
    // The model already begins with the make, so the make is not put in front of it again.
    EXPECT_NE(text.str().find("\"Camera\",\"Canon EOS 40D\"\r\n"), std::string::npos);
}

TEST_F(KorbuReportTest, RefusesAFolderTooLongForTheRequest) {
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    // The folder is 301 characters long. It is refused with a message, where cutting it would send
    // the report to another folder.
    const korbu::ReportOutcome outcome = korbu::WriteCsvReport(*facts, "/" + std::string(300, 'd'), 0x001);
    EXPECT_EQ(outcome.code, VKB_E_FAILED);
    EXPECT_NE(outcome.message, "");
}

TEST_F(KorbuReportTest, HtmlReportsNeedTheModulesTemplate) {
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    EXPECT_EQ(korbu::WriteHtmlReport(*facts, folder_, korbu::kHtmlEncoding, false).code, VKB_E_NO_TEMPLATE);
    EXPECT_EQ(korbu::WriteOfficeReport(*facts, folder_, korbu::kHtmlEncoding, true).code, VKB_E_NO_TEMPLATE);
    // The template is needed before the report file is created, so a refused report leaves no
    // empty file behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// The library places the texts of an HTML request as markup: a name from
// the file system or the photograph is escaped on the way in, korbu's own
// markup is not.
TEST(KorbuReportRequest, EscapesTheFactsItPutsIntoThePages) {
    // Facts set by hand, with the characters that markup gives a meaning in each text taken from
    // outside.
    korbu::ReportFacts facts;
    facts.path = "/photos/a<b>&\"c\".jpg";
    facts.fileName = "a<b>&\"c\".jpg";
    facts.folder = "/photos";
    facts.size = 7;
    facts.modifiedUtc = "2024-05-05T10:00:00Z";
    facts.make = "R&D";
    facts.model = "<X1>";
    facts.captured = "2024-05-04 <noon>";
    const std::string name = "a&lt;b&gt;&amp;&quot;c&quot;.jpg";

    auto office = std::make_unique<OfficeReportRequest>();
    ASSERT_TRUE(korbu::FillOfficeRequest(facts, "/out", false, *office));
    const HtmlReportRequest& html = office->html;
    // The bytes E2 80 93 are an en dash in UTF-8.
    EXPECT_STREQ(html.title, (name + " \xE2\x80\x93 Exif").c_str());
    EXPECT_STREQ(html.header1, name.c_str());
    // The make is not the beginning of this model, so both are shown with a space between them,
    // then a comma and the capture date.
    EXPECT_STREQ(html.header2, "R&amp;D &lt;X1&gt;, 2024-05-04 &lt;noon&gt;");
    EXPECT_STREQ(html.propertyValues[1], ("Exif metadata of /photos/" + name).c_str());
    // The row's own tags stay markup while the path inside them is escaped. Escaping the finished
    // line instead would show the tags as text.
    EXPECT_STREQ(html.lowerLines[0],
                 ("<tr><td colspan=\"4\">/photos/" + name + ", 7 bytes</td></tr>").c_str());
    EXPECT_STREQ(html.fileName, "a<b>&\"c\".jpg.office.htm");  // a file name, not markup
    EXPECT_STREQ(office->documentPropertyValues[0], name.c_str());
    EXPECT_STREQ(office->customPropertyValues[0], ("/photos/" + name).c_str());
    EXPECT_STREQ(office->customPropertyValues[3], "R&amp;D &lt;X1&gt;");

    // The CSV report is no markup: its texts stay as they are.
    auto csv = std::make_unique<CsvReportRequest>();
    ASSERT_TRUE(korbu::FillCsvRequest(facts, "/out", *csv));
    EXPECT_STREQ(csv->headerValues[0], facts.fileName.c_str());
    // The same camera text as in the office request, but with & and < left alone.
    EXPECT_STREQ(csv->headerValues[4], "R&D <X1>");
}

// The page's subtitle is the camera and the capture date, each when known;
// its column headings are in the page's language.
TEST(KorbuReportRequest, SubtitleAndHeadingsSayWhatThePageShows) {
    struct Case {
        const char* make;
        const char* model;
        const char* captured;
        bool japanese;
        const char* subtitle;
        std::vector<std::string> headings;
    } cases[] = {
        {"Canon",
         "Canon EOS 40D",
         "2008-05-30 15:56:01",
         false,
         "Canon EOS 40D, 2008-05-30 15:56:01",
         {"Directory", "Tag", "Name", "Value"}},
        {"NIKON", "D70", "", true, "NIKON D70", {"ディレクトリ", "タグ", "名前", "値"}},
        {"", "", "2001:02:03", false, "2001:02:03", {"Directory", "Tag", "Name", "Value"}},
        {"", "", "", false, "", {"Directory", "Tag", "Name", "Value"}},
    };
    // The rows cover a make repeated in the model, which is shown once, a make that is not, which
    // is joined to it, and missing parts: without a date there is no comma, and without any part
    // the subtitle is empty.
    for (const Case& c : cases) {
        korbu::ReportFacts facts;
        facts.path = "/p/a.jpg";
        facts.fileName = "a.jpg";
        facts.folder = "/p";
        facts.make = c.make;
        facts.model = c.model;
        facts.captured = c.captured;
        auto html = std::make_unique<HtmlReportRequest>();
        ASSERT_TRUE(korbu::FillHtmlRequest(facts, "/out", c.japanese, *html));
        EXPECT_STREQ(html->header2, c.subtitle);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(html->columnHeadings[i], c.headings[i]) << c.subtitle;
        // The directory names stay in English on the Japanese page too; only the column headings
        // change.
        EXPECT_STREQ(html->kindNames[3], "Interoperability");
    }
}

// The lowest bits choose the encoding and 0x100 leaves out the byte order mark: 0x001 is UTF-8
// with the mark, 0x101 without it.
TEST(KorbuEncoding, NamesMapToTheLibrarysParameters) {
    EXPECT_EQ(korbu::EncodingParameter("utf-8"), 0x101u);
    EXPECT_EQ(korbu::EncodingParameter("utf-8-bom"), 0x001u);
    EXPECT_EQ(korbu::EncodingParameter("utf-16le"), 0x003u);
    EXPECT_EQ(korbu::EncodingParameter("utf-16be"), 0x002u);
    EXPECT_EQ(korbu::EncodingParameter("ansi"), 0x000u);
    // An unknown name gives no value. It cannot give 0, since that already stands for "ansi".
    EXPECT_FALSE(korbu::EncodingParameter("latin-1"));
}

}  // namespace

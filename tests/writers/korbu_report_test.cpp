// korbu's report requests, filled from a real photograph and written by the
// library. No language module is loaded, so only the CSV report can be
// written; the HTML reports stop at their template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "report_command.h"
#include "temp_folder.h"

namespace {

class KorbuReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::u16string wide(photo_.begin(), photo_.end());
        ASSERT_GT(vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str())), 0);
    }

    const std::string photo_ = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";
    const korbutest::TempFolder temp_;
    const std::string& folder_ = temp_.path();
};

TEST_F(KorbuReportTest, FactsComeFromTheFileAndItsEntries) {
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->fileName, "Canon_40D.jpg");
    EXPECT_EQ(facts->folder, VKB_SAMPLES_DIR);
    EXPECT_EQ(facts->size, std::filesystem::file_size(photo_));
    EXPECT_EQ(facts->make, "Canon");
    EXPECT_EQ(facts->model, "Canon EOS 40D");
    EXPECT_EQ(facts->modifiedUtc.size(), 20u);
    EXPECT_FALSE(korbu::CollectReportFacts(folder_ + "/missing.jpg"));
}

TEST_F(KorbuReportTest, WritesTheCsvReportWithItsHeaderLines) {
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    ASSERT_EQ(korbu::WriteCsvReport(*facts, folder_, korbu::kCsvEncoding).code, 0);
    std::ifstream file(folder_ + "/Canon_40D.jpg.csv", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(text.str().starts_with("\xEF\xBB\xBF\"File Name\",\"Canon_40D.jpg\"\r\n\"Folder\",\"" +
                                       std::string(VKB_SAMPLES_DIR) + "\"\r\n"))
        << text.str().substr(0, 200);
    EXPECT_NE(text.str().find("\"Camera\",\"Canon EOS 40D\"\r\n"), std::string::npos);
}

TEST_F(KorbuReportTest, RefusesAFolderTooLongForTheRequest) {
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    const korbu::ReportOutcome outcome = korbu::WriteCsvReport(*facts, "/" + std::string(300, 'd'), 0x001);
    EXPECT_EQ(outcome.code, VKB_E_FAILED);
    EXPECT_NE(outcome.message, "");
}

TEST_F(KorbuReportTest, HtmlReportsNeedTheModulesTemplate) {
    const auto facts = korbu::CollectReportFacts(photo_);
    ASSERT_TRUE(facts);
    EXPECT_EQ(korbu::WriteHtmlReport(*facts, folder_, korbu::kHtmlEncoding, false).code, VKB_E_NO_TEMPLATE);
    EXPECT_EQ(korbu::WriteOfficeReport(*facts, folder_, korbu::kHtmlEncoding, true).code, VKB_E_NO_TEMPLATE);
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// The library places the texts of an HTML request as markup: a name from
// the file system or the photograph is escaped on the way in, korbu's own
// markup is not.
TEST(KorbuReportRequest, EscapesTheFactsItPutsIntoThePages) {
    korbu::ReportFacts facts;
    facts.path = "/photos/a<b>&\"c\".jpg";
    facts.fileName = "a<b>&\"c\".jpg";
    facts.folder = "/photos";
    facts.size = 7;
    facts.modifiedLocal = "2024-05-05 10:00:00";
    facts.modifiedUtc = "2024-05-05T10:00:00Z";
    facts.make = "R&D";
    facts.model = "<X1>";
    const std::string name = "a&lt;b&gt;&amp;&quot;c&quot;.jpg";

    auto office = std::make_unique<OfficeReportRequest>();
    ASSERT_TRUE(korbu::FillOfficeRequest(facts, "/out", *office));
    const HtmlReportRequest& html = office->html;
    EXPECT_STREQ(html.title, (name + " \xE2\x80\x93 Exif").c_str());
    EXPECT_STREQ(html.header1, name.c_str());
    EXPECT_STREQ(html.header2, "R&amp;D &lt;X1&gt;, 2024-05-05 10:00:00");
    EXPECT_STREQ(html.propertyValues[1], ("Exif metadata of /photos/" + name).c_str());
    EXPECT_STREQ(html.lowerLines[0], ("<tr><td colspan=\"4\">/photos/" + name + ", 7 bytes</td></tr>").c_str());
    EXPECT_STREQ(html.fileName, "a<b>&\"c\".jpg.office.htm");  // a file name, not markup
    EXPECT_STREQ(office->documentPropertyValues[0], name.c_str());
    EXPECT_STREQ(office->customPropertyValues[0], ("/photos/" + name).c_str());
    EXPECT_STREQ(office->customPropertyValues[3], "R&amp;D &lt;X1&gt;");

    // The CSV report is no markup: its texts stay as they are.
    auto csv = std::make_unique<CsvReportRequest>();
    ASSERT_TRUE(korbu::FillCsvRequest(facts, "/out", *csv));
    EXPECT_STREQ(csv->headerValues[0], facts.fileName.c_str());
    EXPECT_STREQ(csv->headerValues[4], "R&D <X1>");
}

TEST(KorbuEncoding, NamesMapToTheLibrarysParameters) {
    EXPECT_EQ(korbu::EncodingParameter("utf-8"), 0x101u);
    EXPECT_EQ(korbu::EncodingParameter("utf-8-bom"), 0x001u);
    EXPECT_EQ(korbu::EncodingParameter("utf-16le"), 0x003u);
    EXPECT_EQ(korbu::EncodingParameter("utf-16be"), 0x002u);
    EXPECT_EQ(korbu::EncodingParameter("ansi"), 0x000u);
    EXPECT_FALSE(korbu::EncodingParameter("latin-1"));
}

}  // namespace

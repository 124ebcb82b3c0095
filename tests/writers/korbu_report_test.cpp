// korbu's report requests, filled from a real photograph and written by the
// library. No language module is loaded, so only the CSV report can be
// written; the HTML reports stop at their template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST(KorbuEncoding, NamesMapToTheLibrarysParameters) {
    EXPECT_EQ(korbu::EncodingParameter("utf-8"), 0x101u);
    EXPECT_EQ(korbu::EncodingParameter("utf-8-bom"), 0x001u);
    EXPECT_EQ(korbu::EncodingParameter("utf-16le"), 0x003u);
    EXPECT_EQ(korbu::EncodingParameter("utf-16be"), 0x002u);
    EXPECT_EQ(korbu::EncodingParameter("ansi"), 0x000u);
    EXPECT_FALSE(korbu::EncodingParameter("latin-1"));
}

}  // namespace

// Both pages that list the entries, the HTML page and the office page, show
// each value as the listing shows it: only the characters that markup gives
// a meaning are escaped.
#include <gtest/gtest.h>

#include "writer_fixture.h"
#include "writers/saving.h"

namespace {

using vkbtest::SetField;

class PageValuesTest : public vkbtest::TempFolderTest {
protected:
    PageValuesTest() {
        HtmlReportRequest& html = office_->html;
        SetField(html.folder, folder_);
        SetField(html.fileName, "page.htm");
        SetField(html.kindNames[1], "Exif");
        html.layoutCount = 1;
        html.layout[0] = 4;  // the rows alone
    }

    // The page written with the template of `segments`.
    std::string Page(const vkbtest::Segments& segments, bool office) {
        const vkbtest::TemplateImage image = vkbtest::BuildTemplate(segments, 2);
        EXPECT_EQ(saving_.InstallTemplate(image.Buffer(), image.bytes.size(), image.sizes), VKB_OK);
        saving_.AddHtmlRow(nullptr, office_->html.kindNames, 0);
        for (const vkb::Entry& entry : entries_) saving_.AddHtmlRow(&entry, office_->html.kindNames, 1);
        const int32_t result = office ? saving_.WriteOfficeReport(*office_, 0x101)
                                      : saving_.WriteHtmlReport(office_->html, 0x101);
        EXPECT_EQ(result, VKB_OK);
        return vkbtest::ReadFile(folder_ + "/page.htm").value_or("<missing>");
    }

    // The page parts: the rows, then 24 empty parts.
    static std::string Parts(const std::string& rows) {
        std::string parts = "[" + rows + "]";
        for (int i = 1; i < 25; ++i) parts += "[]";
        return parts;
    }

    const std::vector<vkb::Entry> entries_ = {
        vkbtest::MakeEntry(0x8769, 0x9204, "ExposureBiasValue", "-1.00"),
        vkbtest::MakeEntry(0x8769, 0x9286, "UserComment", "a|b ^2 ~3 &lt; \"q\" & <i>"),
    };
    const std::string rows_ =
        "R[Exif|9204|ExposureBiasValue|-1.00]"
        "R[Exif|9286|UserComment|a|b ^2 ~3 &amp;lt; &quot;q&quot; &amp; &lt;i&gt;]";
    vkb::CSaving saving_;
    std::unique_ptr<OfficeReportRequest> office_ = vkbtest::ZeroedRecord<OfficeReportRequest>();
};

TEST_F(PageValuesTest, TheHtmlPageShowsValuesAsTheyAre) {
    EXPECT_EQ(Page(vkbtest::HtmlSegments(), false), "title= props= parts=" + Parts(rows_));
}

TEST_F(PageValuesTest, TheOfficePageEscapesTheSameWay) {
    EXPECT_EQ(Page(vkbtest::OfficeSegments(), true), "title= props= doc= custom= parts=" + Parts(rows_));
}

}  // namespace

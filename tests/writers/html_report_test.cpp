// The HTML and office reports through the CSaving layer, with marked test
// templates whose output shows which slot made each piece.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>

#include "writer_fixture.h"
#include "writers/companion_folder.h"
#include "writers/html_escape.h"
#include "writers/saving.h"

namespace {

using vkbtest::BuildTemplate;
using vkbtest::Exists;
using vkbtest::ReadFile;
using vkbtest::SetField;

// Input is not taken as already escaped: the ampersand of "&lt;" is escaped again and gives
// "&amp;lt;", so a value that spells out an entity is shown literally. The apostrophe and the
// bytes of UTF-8 characters pass through unchanged.
TEST(EscapeHtml, EscapesTheMarkupCharactersOnceAndNothingElse) {
    const std::pair<std::string, std::string> cases[] = {
        {"a<b & c-d", "a&lt;b &amp; c-d"},
        {"-1.00", "-1.00"},
        {"&lt;", "&amp;lt;"},
        {"&nbsp;", "&amp;nbsp;"},
        {"&amp;lt;", "&amp;amp;lt;"},
        {"&\"<>^~|-'", "&amp;&quot;&lt;&gt;^~|-'"},
        {"&quot;&amp;&lt;&gt;", "&amp;quot;&amp;amp;&amp;lt;&amp;gt;"},
        {"\xe6\x97\xa5 <\xc3\xa9>", "\xe6\x97\xa5 &lt;\xc3\xa9&gt;"},
        {"", ""},
        {"plain text", "plain text"},
    };
    for (const auto& [text, escaped] : cases) {
        std::string s = text;
        vkb::EscapeHtml(s);
        EXPECT_EQ(s, escaped) << "for " << text;
    }
}

// The text from the last dot on gives way to ".files". A name without a dot keeps nothing of
// itself, so "page" and ".htm" end up with the same companion folder name.
TEST(CompanionName, CutsAtTheLastDot) {
    EXPECT_EQ(vkb::CompanionName("photo.ooo.1.htm"), "photo.ooo.1.files");
    EXPECT_EQ(vkb::CompanionName("page.htm"), "page.files");
    EXPECT_EQ(vkb::CompanionName("page"), ".files");
    EXPECT_EQ(vkb::CompanionName(".htm"), ".files");
    EXPECT_EQ(vkb::CompanionName("page."), "page.files");
}

// Fills one zeroed office request with short, distinct texts, so the output tells which field
// landed where. The HTML tests use the HtmlReportRequest inside it, which lets both writers run on
// the same settings. The layout count stays 0 here and 0 is refused, so a test must set a layout
// before it can expect a page.
class HtmlReportTest : public vkbtest::TempFolderTest {
protected:
    HtmlReportTest() {
        HtmlReportRequest& html = office_->html;
        SetField(html.folder, folder_);
        SetField(html.fileName, "photo.ooo.1.htm");
        const char* kinds[] = {"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};
        for (int i = 0; i < 5; ++i) SetField(html.kindNames[i], kinds[i]);
        SetField(html.title, "T");
        SetField(html.header1, "h1");
        SetField(html.header2, "h2");
        for (int i = 0; i < 4; ++i) SetField(html.columnHeadings[i], "c" + std::to_string(i));
        for (int i = 0; i < 10; ++i) {
            SetField(html.upperLines[i], "u" + std::to_string(i));
            SetField(html.lowerLines[i], "l" + std::to_string(i));
        }
        SetField(html.footer, "f");
        thumbnail_ = folder_ + "/source.jpg";
        // The picture lies in the report folder itself, which is why the folder listings in the
        // tests expect source.jpg even when nothing was written.
        std::FILE* file = std::fopen(thumbnail_.c_str(), "wb");
        std::fputs("JPEG bytes", file);
        std::fclose(file);
    }

    HtmlReportRequest& html() { return office_->html; }

    // A failed ASSERT_EQ leaves only this helper. The calling test is marked as failed but runs
    // on.
    void InstallHtml(vkbtest::Segments segments = vkbtest::HtmlSegments()) {
        ASSERT_EQ(Install(segments), VKB_OK);
    }
    int32_t Install(const vkbtest::Segments& segments) {
        const vkbtest::TemplateImage image = BuildTemplate(segments, 2);
        return saving_.InstallTemplate(image.Buffer(), image.bytes.size(), image.sizes);
    }
    // The copy has no bound of its own, so the list must fit the layout array. Codes beyond the
    // new count keep their former values. Counts out of range are set directly on the request
    // instead.
    void SetLayout(std::initializer_list<int32_t> codes) {
        html().layoutCount = static_cast<int32_t>(codes.size());
        std::copy(codes.begin(), codes.end(), html().layout);
    }
    // A template must be installed first, or no rows come out. The call with a null entry and 0
    // goes before the entries, which follow with 1, so one call of this helper stands for one
    // whole list.
    void AddRows(const std::vector<vkb::Entry>& entries) {
        saving_.AddHtmlRow(nullptr, html().kindNames, 0);
        for (const vkb::Entry& entry : entries) saving_.AddHtmlRow(&entry, html().kindNames, 1);
    }
    std::string Page() { return ReadFile(folder_ + "/photo.ooo.1.htm").value_or("<missing>"); }
    // The brackets make an empty part visible as "[]", so a part that moved to another place
    // changes the text.
    std::string Parts(size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i) out += "[" + saving_.parts()[i] + "]";
        return out;
    }

    // Keeps the template, the rows and the parts between calls, so order matters in a test:
    // install, add rows, then build the parts or write the page.
    vkb::CSaving saving_;
    std::unique_ptr<OfficeReportRequest> office_ = vkbtest::ZeroedRecord<OfficeReportRequest>();
    std::string thumbnail_;
};

// The row added before the template was installed is missing from the final text. For the others,
// the first argument of MakeEntry picks the kind name, 0 giving Tiff and 1 giving Thumbnail, and
// the tag 0xA005 is printed in lower case as a005.
TEST_F(HtmlReportTest, RowsNeedATemplateAndEscapeNamesAndValues) {
    AddRows({vkbtest::MakeEntry(0, 0x0112, "x", "y")});
    EXPECT_EQ(saving_.rows(), "");
    InstallHtml();
    AddRows({vkbtest::MakeEntry(0, 0x0112, "Name<1>", "a<b & c-d"),
             vkbtest::MakeEntry(1, 0xA005, "&nbsp;", "&lt;")});
    EXPECT_EQ(saving_.rows(),
              "R[Tiff|0112|Name&lt;1&gt;|a&lt;b &amp; c-d]R[Thumbnail|a005|&amp;nbsp;|&amp;lt;]");
}

TEST_F(HtmlReportTest, TheRowsTagPlaceholderDecidesHowTagsAreWritten) {
    // Slot 0 is the format of one row. The same tag comes out as 33434 through %d and as 829a
    // through both hex forms, since 0x829A is 33434.
    for (const auto& [row, expected] :
         {std::pair{"%s %d %s %s", "Exif 33434 n v"}, std::pair{"%s %04x %s %s", "Exif 829a n v"},
          std::pair{"%s %x %s %s", "Exif 829a n v"}}) {
        vkbtest::Segments segments = vkbtest::HtmlSegments();
        segments[0] = row;
        InstallHtml(segments);
        AddRows({vkbtest::MakeEntry(0x8769, 0x829A, "n", "v")});
        EXPECT_EQ(saving_.rows(), expected);
    }
    vkbtest::Segments segments = vkbtest::HtmlSegments();
    // Literal text in front of the placeholder stays, and %04x pads tag 1 to 0001.
    segments[0] = "%s 0x%04x %s %s";
    InstallHtml(segments);
    AddRows({vkbtest::MakeEntry(0, 0x0001, "n", "v")});
    EXPECT_EQ(saving_.rows(), "Tiff 0x0001 n v");
}

TEST_F(HtmlReportTest, LayoutCodesPlaceTheirPartsInOrderAndSkipUnknownCodes) {
    InstallHtml();
    AddRows({vkbtest::MakeEntry(0, 1, "n", "v")});
    // The codes 0, 26, -1 and 1000 take no place, so 14 codes give 10 parts. Code 2 without a
    // thumbnail keeps its place as an empty part. Codes 5 and 14 pick the first and last upper
    // line, 15 and 24 the first and last lower line, and a code may be repeated, as 4 is.
    SetLayout({0, 1, 26, 2, 3, 4, 5, 14, 15, 24, 25, -1, 4, 1000});
    ASSERT_EQ(saving_.BuildPageParts(html()), VKB_OK);
    EXPECT_EQ(Parts(11),
              "[H[h1|h2]][][C[c0|c1|c2|c3]][R[Tiff|0001|n|v]][U[u0]][U[u9]][L[l0]][L[l9]][F[f]]"
              "[R[Tiff|0001|n|v]][]");
    // Index 24 is the last of the 25 parts a page takes. Those past the layout must be empty,
    // because the page prints them too.
    EXPECT_EQ(saving_.parts()[24], "");
    EXPECT_EQ(vkbtest::ListFolder(folder_), std::vector<std::string>{"source.jpg"})
        << "no thumbnail, no folder";
}

TEST_F(HtmlReportTest, LayoutCountsOutOfRangeFailBeforeAnyFolderIsMade) {
    InstallHtml();
    SetField(html().thumbnailSource, thumbnail_);
    SetField(html().thumbnailName, "Thumbnail.jpg");
    // Both ends of the range are tried: 0 is too few, and 26 is one more than the 25 parts of a
    // page. Building the parts alone and writing the page must give the same code.
    for (int32_t count : {0, 26, -1, INT32_MAX}) {
        html().layoutCount = count;
        EXPECT_EQ(saving_.BuildPageParts(html()), VKB_E_LAYOUT) << count;
        EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_E_LAYOUT) << count;
    }
    EXPECT_EQ(vkbtest::ListFolder(folder_), std::vector<std::string>{"source.jpg"});
}

TEST_F(HtmlReportTest, WithoutATemplateNothingIsWritten) {
    // Other tests write pages with this layout, so the failures here come from the missing
    // template and not from the layout check.
    SetLayout({1});
    EXPECT_EQ(saving_.BuildPageParts(html()), VKB_E_NO_TEMPLATE);
    EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_E_NO_TEMPLATE);
    EXPECT_EQ(saving_.WriteOfficeReport(*office_, 0x101), VKB_E_NO_TEMPLATE);
    EXPECT_EQ(vkbtest::ListFolder(folder_), std::vector<std::string>{"source.jpg"});
}

TEST_F(HtmlReportTest, TheThumbnailIsCopiedIntoTheCompanionFolder) {
    InstallHtml();
    SetField(html().thumbnailSource, thumbnail_);
    SetField(html().thumbnailName, "Thumbnail.jpg");
    html().thumbnailWidth = 160;
    html().thumbnailHeight = 120;
    SetLayout({2});
    ASSERT_EQ(saving_.BuildPageParts(html()), VKB_OK);
    // The template's T piece takes the height first and the width last. The link is relative to
    // the page: the companion name of photo.ooo.1.htm, a slash, then the thumbnail's name.
    EXPECT_EQ(saving_.parts()[0], "T[120|photo.ooo.1.files/Thumbnail.jpg|Thumbnail.jpg|160]");
    EXPECT_EQ(ReadFile(folder_ + "/photo.ooo.1.files/Thumbnail.jpg"), "JPEG bytes");

    // Again, with the folder there and a different thumbnail: it is replaced.
    std::FILE* file = std::fopen(thumbnail_.c_str(), "wb");
    std::fputs("new", file);
    std::fclose(file);
    // Building again on the same object fills the parts from the start instead of adding to them,
    // and an existing companion folder is no error.
    ASSERT_EQ(saving_.BuildPageParts(html()), VKB_OK);
    EXPECT_EQ(ReadFile(folder_ + "/photo.ooo.1.files/Thumbnail.jpg"), "new");
    EXPECT_EQ(vkbtest::ListFolder(folder_ + "/photo.ooo.1.files"), std::vector<std::string>{"Thumbnail.jpg"});

    // A file name without a dot.
    SetField(html().fileName, "page");
    ASSERT_EQ(saving_.BuildPageParts(html()), VKB_OK);
    EXPECT_EQ(saving_.parts()[0], "T[120|.files/Thumbnail.jpg|Thumbnail.jpg|160]");
    EXPECT_TRUE(Exists(folder_ + "/.files/Thumbnail.jpg"));
}

TEST_F(HtmlReportTest, AThumbnailNeedsBothSourceAndName) {
    InstallHtml();
    SetLayout({2, 1});
    // The first round has a source but no name, the second a name but no source. Neither is an
    // error: code 2 leaves part 0 empty, the header stays in part 1, and no companion folder
    // appears.
    SetField(html().thumbnailSource, thumbnail_);
    ASSERT_EQ(saving_.BuildPageParts(html()), VKB_OK);
    EXPECT_EQ(Parts(2), "[][H[h1|h2]]");
    SetField(html().thumbnailSource, "");
    SetField(html().thumbnailName, "Thumbnail.jpg");
    ASSERT_EQ(saving_.BuildPageParts(html()), VKB_OK);
    EXPECT_EQ(Parts(2), "[][H[h1|h2]]");
    EXPECT_EQ(vkbtest::ListFolder(folder_), std::vector<std::string>{"source.jpg"});
}

TEST_F(HtmlReportTest, AFailedFolderOrCopyGivesMinus400AndNoPage) {
    InstallHtml();
    SetLayout({2});
    SetField(html().thumbnailName, "Thumbnail.jpg");
    // The source does not exist, so the copy fails, and the page must not be written with a link
    // to a picture that is not there.
    SetField(html().thumbnailSource, folder_ + "/missing.jpg");
    EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_E_COMPANION);
    EXPECT_FALSE(Exists(folder_ + "/photo.ooo.1.htm"));
    EXPECT_FALSE(Exists(folder_ + "/photo.ooo.1.files/Thumbnail.jpg"));

    // The companion name is taken by a file.
    SetField(html().thumbnailSource, thumbnail_);
    // This name gives the companion name source.jpg.files, which a plain file in the new folder x
    // already holds, so the folder cannot be made. Using x also keeps what the first half left
    // behind out of the listing.
    SetField(html().fileName, "source.jpg.htm");
    ASSERT_EQ(::mkdir((folder_ + "/x").c_str(), 0777), 0);
    SetField(html().folder, folder_ + "/x");
    std::FILE* file = std::fopen((folder_ + "/x/source.jpg.files").c_str(), "wb");
    std::fclose(file);
    EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_E_COMPANION);
    EXPECT_EQ(vkbtest::ListFolder(folder_ + "/x"), std::vector<std::string>{"source.jpg.files"});
}

TEST_F(HtmlReportTest, APageThatCannotBeCreatedTakesBackItsThumbnailCopy) {
    InstallHtml();
    SetLayout({2});
    SetField(html().thumbnailSource, thumbnail_);
    SetField(html().thumbnailName, "Thumbnail.jpg");
    // A directory under the page's name makes creating the page fail. The companion folder must
    // then be gone as well, so a failed write leaves neither the copy nor the folder made for it.
    ASSERT_EQ(::mkdir((folder_ + "/photo.ooo.1.htm").c_str(), 0777), 0);  // the page's name is taken
    EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_E_REPORT_FILE);
    EXPECT_FALSE(Exists(folder_ + "/photo.ooo.1.files"));
}

TEST_F(HtmlReportTest, TheHtmlPageGetsTitlePropertiesAndParts) {
    InstallHtml();
    AddRows({vkbtest::MakeEntry(0x8825, 2, "Lat", "35")});
    SetLayout({1, 4, 25});
    html().propertyCount = 2;
    SetField(html().propertyNames[0], "Author");
    // Property values are placed as they stand, unlike the rows, so <b> stays markup. Whoever
    // fills the request must escape text that is not meant as markup.
    SetField(html().propertyValues[0], "<b>Velkor</b>");
    SetField(html().propertyNames[1], "BPP");
    SetField(html().propertyValues[1], "24");
    ASSERT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_OK);
    std::string expected =
        "title=T props=P[Author=<b>Velkor</b>]P[BPP=24] parts=[H[h1|h2]][R[GPS|0002|Lat|35]][F[f]]";
    // Three layout codes fill parts 0 to 2, and the other 22 of the 25 print as "[]".
    for (int i = 3; i < 25; ++i) expected += "[]";
    EXPECT_EQ(Page(), expected);
}

TEST_F(HtmlReportTest, PropertyCountsAreClamped) {
    InstallHtml();
    SetLayout({1});
    // All 24 names are the same, so counting "P[n=" in the page counts the properties written.
    for (int i = 0; i < 24; ++i) SetField(html().propertyNames[i], "n");
    struct Case {
        int32_t count;
        int properties;
    };
    // Counts above 24 act as 24 and negative ones as 0. The cases write to the same file name, so
    // 3 after 24 also shows that the page is replaced and not appended to.
    for (const Case c :
         {Case{25, 24}, Case{INT32_MAX, 24}, Case{24, 24}, Case{3, 3}, Case{0, 0}, Case{-7, 0}}) {
        html().propertyCount = c.count;
        ASSERT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_OK);
        const std::string page = Page();
        size_t n = 0;
        for (size_t at = page.find("P[n="); at != std::string::npos; at = page.find("P[n=", at + 1)) ++n;
        EXPECT_EQ(n, static_cast<size_t>(c.properties)) << c.count;
    }
}

TEST_F(HtmlReportTest, EachWriterRefusesTheOtherForm) {
    SetLayout({1});
    ASSERT_EQ(Install(vkbtest::OfficeSegments()), VKB_OK);
    EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_E_TEMPLATE_FORM);
    EXPECT_FALSE(Exists(folder_ + "/photo.ooo.1.htm"));
    EXPECT_EQ(saving_.WriteOfficeReport(*office_, 0x101), VKB_OK);
    // Installing a template replaces the former one, so the same object now accepts the HTML page
    // and refuses the office page.
    InstallHtml();
    EXPECT_EQ(saving_.WriteOfficeReport(*office_, 0x101), VKB_E_TEMPLATE_FORM);
    EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_OK);

    // A form that is neither: refused by both.
    vkbtest::Segments other;
    // With only slots 0 and 2 filled, the template has neither form. It can still be installed:
    // the form is judged when a page is written.
    other[0] = "%s %04x %s %s";
    other[2] = "%s %s";
    ASSERT_EQ(Install(other), VKB_OK);
    EXPECT_EQ(saving_.WriteHtmlReport(html(), 0x101), VKB_E_TEMPLATE_FORM);
    EXPECT_EQ(saving_.WriteOfficeReport(*office_, 0x101), VKB_E_TEMPLATE_FORM);
}

TEST_F(HtmlReportTest, TheOfficePageWithNoPropertiesStillGetsAllArguments) {
    ASSERT_EQ(Install(vkbtest::OfficeSegments()), VKB_OK);
    SetLayout({25});
    ASSERT_EQ(saving_.WriteOfficeReport(*office_, 0x101), VKB_OK);
    // The three empty property blocks must still be passed to the page's format. Leaving one out
    // would move the parts into its place.
    std::string expected = "title=T props= doc= custom= parts=[F[f]]";
    for (int i = 1; i < 25; ++i) expected += "[]";
    EXPECT_EQ(Page(), expected);
}

TEST_F(HtmlReportTest, TheOfficePageCarriesItsPropertyBlocksUnescaped) {
    ASSERT_EQ(Install(vkbtest::OfficeSegments()), VKB_OK);
    SetLayout({1});
    html().propertyCount = 1;
    SetField(html().propertyNames[0], "GENERATOR");
    SetField(html().propertyValues[0], "korbu");
    office_->documentPropertyCount = 2;
    // Each name is written twice, before the value and after the slash, as in
    // D[Author=Mr.X/Author]. Custom properties put their type between name and value.
    SetField(office_->documentPropertyNames[0], "Author");
    SetField(office_->documentPropertyValues[0], "Mr.X");
    SetField(office_->documentPropertyNames[1], "LastSaved");
    SetField(office_->documentPropertyValues[1], "2024-05-05T10:00:00Z");
    office_->customPropertyCount = 2;
    SetField(office_->customPropertyNames[0], "FORM");
    SetField(office_->customPropertyTypes[0], "string");
    SetField(office_->customPropertyValues[0], "a<b");
    SetField(office_->customPropertyNames[1], "flag");
    SetField(office_->customPropertyTypes[1], "boolean");
    SetField(office_->customPropertyValues[1], "1");
    SetField(office_->customPropertyNames[2], "beyond");  // past the count
    ASSERT_EQ(saving_.WriteOfficeReport(*office_, 0x101), VKB_OK);
    // Only the start of the page is compared, up to the empty second part, since the later parts
    // do not matter here.
    EXPECT_TRUE(
        Page().starts_with("title=T props=P[GENERATOR=korbu] "
                           "doc=D[Author=Mr.X/Author]D[LastSaved=2024-05-05T10:00:00Z/LastSaved] "
                           "custom=X[FORM:string=a<b/FORM]X[flag:boolean=1/flag] parts=[H[h1|h2]][]"))
        << Page();

    // One table's count of 0 or below leaves only its block empty; counts
    // above 24 are clamped.
    office_->documentPropertyCount = -1;
    office_->customPropertyCount = 1000;
    for (int i = 0; i < 24; ++i) SetField(office_->customPropertyNames[i], "c");
    ASSERT_EQ(saving_.WriteOfficeReport(*office_, 0x101), VKB_OK);
    const std::string page = Page();
    EXPECT_NE(page.find(" doc= custom=X[c:"), std::string::npos) << page;
    size_t n = 0;
    for (size_t at = page.find("X[c:"); at != std::string::npos; at = page.find("X[c:", at + 1)) ++n;
    EXPECT_EQ(n, 24u);
}

}  // namespace

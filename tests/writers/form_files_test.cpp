// The page template sources of both languages: they compile to the slot
// sizes of the build's generated table (what korbu and the viewer send),
// they pass the install step's checks, and the pages written from them are
// valid HTML.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "form_sections.h"
#include "tiff_builder.h"
#include "writer_fixture.h"
#include "writers/saving.h"

namespace {

using vkb::TemplateSizes;

// The source folder of each module the table names.
const char* LanguageFolder(std::string_view module) {
    // Any module name other than "Japanese" leads to the English folder.
    return module == "Japanese" ? "jpn" : "enu";
}

TEST(FormFiles, HaveTheGeneratedSizesAndPassTheInstallChecks) {
    int forms = 0;
    for (const FormSections& form : kFormSections) {
        const char* language = LanguageFolder(form.module);
        SCOPED_TRACE(testing::Message() << language << "/form_" << form.formId);
        const vkbtest::FormSource source =
            vkbtest::ReadFormSource(vkbtest::FormSourcePath(language, static_cast<int>(form.formId)));
        // Without a readable source the comparisons below mean nothing, so the test stops here.
        ASSERT_EQ(source.error, "");
        EXPECT_EQ(source.image.sizes, TemplateSizes(form.slots));
        EXPECT_EQ(source.image.bytes.size(), static_cast<size_t>(form.total));
        // Built with an explicit length because the image has NULs inside it, as padding at the
        // end of the segments.
        const std::string_view text(source.image.bytes.data(), source.image.bytes.size());
        // Both checks are also called directly, so that a failure names the one that refused the
        // template.
        EXPECT_TRUE(vkb::CheckTemplate(text, source.image.sizes));
        EXPECT_TRUE(vkb::ParseTemplateStrictly(text, source.image.sizes));

        const bool office = form.formId == 64001;
        // A new object for each form, so an earlier template cannot answer for one that failed to
        // install.
        vkb::CSaving saving;
        ASSERT_EQ(
            saving.InstallTemplate(source.image.Buffer(), source.image.bytes.size(), source.image.sizes),
            VKB_OK);
        EXPECT_EQ(saving.pageTemplate().IsOfficeForm(), office);
        EXPECT_EQ(saving.pageTemplate().IsHtmlForm(), !office);
        ++forms;
    }
    // Guards against a table that lost rows, with which the loop would pass while checking less.
    EXPECT_EQ(forms, 4);  // both forms of both modules
}

// The source rule itself, on a small file: the text of a segment has no
// line break of its own at the end unless an empty line follows it.
TEST(FormFiles, SourceRuleJoinsLinesAndPadsEachSegment) {
    // The source declares slot 0 with 6 bytes and slot 2 with 3. The lines "a", "b" and an empty
    // one join to "a\nb\n", 4 bytes padded with two NULs; "cd" gets one NUL. That makes 9 bytes,
    // and slots that are not named have size 0.
    const std::string path = vkbtest::WriteTempFile(
        "form_rule.html",
        vkbtest::Bytes{'@',  '@', 's', 'l', 'o', 't', ' ', '0', ' ', '6', '\n', 'a',  '\n', 'b', '\n',
                       '\n', '@', '@', 's', 'l', 'o', 't', ' ', '2', ' ', '3',  '\n', 'c',  'd', '\n'});
    const vkbtest::FormSource source = vkbtest::ReadFormSource(path);
    ASSERT_EQ(source.error, "");
    EXPECT_EQ(std::string(source.image.bytes.begin(), source.image.bytes.end()),
              std::string("a\nb\n\0\0cd\0", 9));
    EXPECT_EQ(source.image.sizes, (TemplateSizes{6, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));

    // "ab" fills its 2 bytes and leaves no room for a closing NUL, so the source must be refused.
    const std::string tooSmall = vkbtest::WriteTempFile(
        "form_small.html",
        vkbtest::Bytes{'@', '@', 's', 'l', 'o', 't', ' ', '0', ' ', '2', '\n', 'a', 'b', '\n'});
    EXPECT_NE(vkbtest::ReadFormSource(tooSmall).error, "");
}

// ---------------------------------------------------------------------------
// Pages written through the real writers from the form files, checked with
// html-validate when it is installed (npm ci in tests/writers).

std::string HtmlValidate() {
    // The variable comes first, then the local npm install, then the search path. A value set here
    // is used without a check, so a wrong path makes the page tests fail rather than skip.
    if (const char* configured = std::getenv("VKB_HTML_VALIDATE")) return configured;
    const std::string local = std::string(VKB_WRITERS_TEST_DIR) + "/node_modules/.bin/html-validate";
    if (vkbtest::Exists(local)) return local;
    if (std::system("html-validate --version >/dev/null 2>&1") == 0) return "html-validate";
    return {};
}

class RenderedPages : public vkbtest::TempFolderTest {
protected:
    void SetUp() override {
        validator_ = HtmlValidate();
        // A skip in SetUp also keeps the test body from running.
        if (validator_.empty()) GTEST_SKIP() << "html-validate is not installed (npm ci in tests/writers)";
    }

    // A request as a front end fills it: valid fragments where markup is allowed.
    void FillRequest(HtmlReportRequest& html, const std::string& fileName) {
        using vkbtest::SetField;
        SetField(html.folder, folder_);
        SetField(html.fileName, fileName);
        // layoutCount below is the number of elements here, zeros included. It must change with
        // the array; that the last element is 25 too has no bearing on it.
        const int32_t layout[] = {1, 2, 5, 3, 4, 9, 10, 8, 11, 15, 12, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0,  0, 0,  0,  0,  25};
        std::copy(std::begin(layout), std::end(layout), html.layout);
        html.layoutCount = 25;
        // An en dash in UTF-8. The space after it also ends the hex escape, which would otherwise
        // take in a following hex digit.
        SetField(html.title, "IMG_0001.JPG \xE2\x80\x93 Exif");
        html.propertyCount = 2;
        SetField(html.propertyNames[0], "generator");
        SetField(html.propertyValues[0], "korbu 4.1600");
        SetField(html.propertyNames[1], "author");
        SetField(html.propertyValues[1], "Velkor");
        SetField(html.header1, "IMG_0001.JPG");
        SetField(html.header2, "2024-05-05 10:00");
        // The picture's own file name differs from thumbnailName on purpose: the page has to refer
        // to it by the latter.
        SetField(html.thumbnailSource, vkbtest::WriteTempFile("thumbnail.jpg", vkbtest::TinyJpeg()));
        SetField(html.thumbnailName, "Thumbnail.jpg");
        html.thumbnailWidth = 8;
        html.thumbnailHeight = 8;
        const char* headings[] = {"Kind", "Tag", "Name", "Value"};
        for (int i = 0; i < 4; ++i) SetField(html.columnHeadings[i], headings[i]);
        const char* kinds[] = {"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};
        for (int i = 0; i < 5; ++i) SetField(html.kindNames[i], kinds[i]);
        SetField(html.upperLines[0], "Folder: /photos &amp; more");
        SetField(html.upperLines[3], "<strong>3 entries</strong>");
        // A complete table row, spanning the four columns headed above.
        SetField(html.lowerLines[0], "<tr><td colspan=\"4\">&copy; 2024 Velkor</td></tr>");
        SetField(html.footer, "Written by korbu");
    }

    void AddRows(vkb::CSaving& saving, const HtmlReportRequest& html) {
        // The null entry with 0 empties the row list first. Kind names are passed with each row,
        // so FillRequest has to run before this.
        saving.AddHtmlRow(nullptr, html.kindNames, 0);
        // The values mix bare markup characters with text that already looks like entities; the
        // page must be valid with both.
        for (const vkb::Entry& entry :
             {vkbtest::MakeEntry(0, 0x010F, "Make", "Canon"),
              vkbtest::MakeEntry(0x8769, 0x829A, "ExposureTime", "1/125 <sec> & \"more\""),
              vkbtest::MakeEntry(1, 0x0103, "Compression", "JPEG | 6 ~ ^ -"),
              vkbtest::MakeEntry(0x8825, 0, "GPSVersionID", "&nbsp;2.2.0.0&lt;")})
            saving.AddHtmlRow(&entry, html.kindNames, 1);
    }

    // An ASSERT returns only from this helper. The calling test goes on, with the failure
    // recorded.
    void Install(vkb::CSaving& saving, const char* language, int id) {
        const vkbtest::FormSource source = vkbtest::ReadFormSource(vkbtest::FormSourcePath(language, id));
        ASSERT_EQ(source.error, "");
        ASSERT_EQ(
            saving.InstallTemplate(source.image.Buffer(), source.image.bytes.size(), source.image.sizes),
            VKB_OK);
    }

    void ExpectValid(const std::string& page) {
        const std::string report = folder_ + "/validate.txt";
        // The validator is put in unquoted, so a configured command may carry arguments. The page
        // and report paths stand in single quotes and must not contain one. Both output streams go
        // to the report, which is shown on failure.
        const std::string command = validator_ + " --config " + VKB_WRITERS_TEST_DIR +
                                    "/htmlvalidate.json '" + page + "' >'" + report + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << vkbtest::ReadFile(report).value_or("") << "\n"
                             << vkbtest::ReadFile(page).value_or("");
    }

    std::string validator_;
};

TEST_F(RenderedPages, HtmlPagesOfBothLanguagesAreValid) {
    for (const char* language : {"enu", "jpn"}) {
        SCOPED_TRACE(language);
        vkb::CSaving saving;
        Install(saving, language, 64000);
        auto request = vkbtest::ZeroedRecord<HtmlReportRequest>();
        // The language is part of the name, so the second page does not overwrite the first.
        const std::string name = std::string("page.") + language + ".htm";
        FillRequest(*request, name);
        AddRows(saving, *request);
        ASSERT_EQ(saving.WriteHtmlReport(*request, 0x101), VKB_OK);
        const std::string page = vkbtest::ReadFile(folder_ + "/" + name).value_or("");
        // The picture's folder is the page name with .htm replaced by .files, and the size comes
        // from the request.
        EXPECT_NE(page.find("<img height=\"8\" src=\"page." + std::string(language) +
                            ".files/Thumbnail.jpg\" alt=\"Thumbnail.jpg\" width=\"8\">"),
                  std::string::npos);
        // Kind 0x8769 has become its name and the tag is in lower-case hex, as in the CSV report.
        EXPECT_NE(page.find("<td>Exif</td><td>0x829a</td><td>ExposureTime</td>"), std::string::npos);
        ExpectValid(folder_ + "/" + name);
    }
}

TEST_F(RenderedPages, OfficePagesOfBothLanguagesAreValidAndCarryTheirProperties) {
    for (const char* language : {"enu", "jpn"}) {
        SCOPED_TRACE(language);
        vkb::CSaving saving;
        Install(saving, language, 64001);
        auto request = vkbtest::ZeroedRecord<OfficeReportRequest>();
        const std::string name = std::string("office.") + language + ".htm";
        // The office request contains a whole HTML request, filled as for a plain page; only the
        // properties are added to it.
        FillRequest(request->html, name);
        using vkbtest::SetField;
        request->documentPropertyCount = 2;
        // Each name becomes an element name, such as o:Author, so it has to be valid as one. Only
        // as many pairs as the count says are in use.
        SetField(request->documentPropertyNames[0], "Author");
        SetField(request->documentPropertyValues[0], "Velkor");
        SetField(request->documentPropertyNames[1], "LastSaved");
        SetField(request->documentPropertyValues[1], "2024-05-05T10:00:00Z");
        request->customPropertyCount = 2;
        SetField(request->customPropertyNames[0], "Camera");
        // The type is written to the element's dt:dt attribute, which the built-in properties
        // above do not have.
        SetField(request->customPropertyTypes[0], "string");
        SetField(request->customPropertyValues[0], "Canon EOS 40D");
        SetField(request->customPropertyNames[1], "Size");
        SetField(request->customPropertyTypes[1], "float");
        SetField(request->customPropertyValues[1], "7958");
        AddRows(saving, request->html);
        ASSERT_EQ(saving.WriteOfficeReport(*request, 0x101), VKB_OK);
        const std::string page = vkbtest::ReadFile(folder_ + "/" + name).value_or("");
        // The properties must come out in the order they were set, one to a line, with the date
        // unchanged.
        EXPECT_NE(page.find("<o:DocumentProperties>\n<o:Author>Velkor</o:Author>\n"
                            "<o:LastSaved>2024-05-05T10:00:00Z</o:LastSaved>\n</o:DocumentProperties>"),
                  std::string::npos)
            << page;
        EXPECT_NE(
            page.find("<o:CustomDocumentProperties>\n<o:Camera dt:dt=\"string\">Canon EOS 40D</o:Camera>\n"
                      "<o:Size dt:dt=\"float\">7958</o:Size>\n</o:CustomDocumentProperties>"),
            std::string::npos);
        ExpectValid(folder_ + "/" + name);
    }
}

}  // namespace

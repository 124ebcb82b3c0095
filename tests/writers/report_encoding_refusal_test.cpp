// A report asked for in an encoding that has no bytes defined is refused
// before any file is touched: the report of that name keeps what it held,
// no file appears, and no companion folder or thumbnail copy is made.
#include <gtest/gtest.h>

#include <cstdio>

#include "exif/entry_store.h"
#include "writer_fixture.h"
#include "writers/saving.h"

namespace {

using vkbtest::ListFolder;
using vkbtest::ReadFile;
using vkbtest::SetField;

class ReportEncodingRefusal : public vkbtest::TempFolderTest {
protected:
    // The base class has set folder_ and the records below are already zeroed when this body runs.
    // The old reports are there to be damaged, and the thumbnail source exists so that a report
    // which went ahead too early would have something to copy.
    ReportEncodingRefusal() {
        store_.directories.push_back({vkbtest::MakeEntry(0, 0x010F, "Make", "Maker")});
        Put("old.csv", "old csv");
        Put("old.htm", "old page");
        Put("source.jpg", "JPEG bytes");

        SetField(csv_->folder, folder_);
        HtmlReportRequest& html = office_->html;
        SetField(html.folder, folder_);
        html.layoutCount = 2;
        html.layout[0] = 2;
        html.layout[1] = 4;
        SetField(html.thumbnailSource, folder_ + "/source.jpg");
        SetField(html.thumbnailName, "Thumbnail.jpg");
    }

    // Opening with "wb" empties an existing file, so a test can call this again to restore the old
    // text between rounds.
    void Put(const std::string& name, const std::string& text) {
        std::FILE* file = std::fopen((folder_ + "/" + name).c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // This returns void because ASSERT_EQ needs it. A failed assertion leaves only this function,
    // and the calling test goes on.
    void Install(const vkbtest::Segments& segments) {
        const vkbtest::TemplateImage image = vkbtest::BuildTemplate(segments);
        ASSERT_EQ(saving_.InstallTemplate(image.Buffer(), image.bytes.size(), image.sizes), VKB_OK);
    }

    // The command's style bits and the record it reads.
    int32_t Write(uint32_t style, const std::string& fileName, uint32_t encodingParameter) {
        // Style 0 reads the CSV record; styles 1 and 2 share the office record, whose html part
        // holds the file name. The shift puts the style in bits 8-15, so style 2 is passed as
        // 0x200, while the encoding goes in as a separate argument.
        if (style == 0) {
            SetField(csv_->fileName, fileName);
            return saving_.WriteReport(store_, style << 8, encodingParameter, csv_.get());
        }
        SetField(office_->html.fileName, fileName);
        return saving_.WriteReport(store_, style << 8, encodingParameter, office_.get());
    }

    vkb::EntryStore store_;
    vkb::CSaving saving_;
    std::unique_ptr<CsvReportRequest> csv_ = vkbtest::ZeroedRecord<CsvReportRequest>();
    std::unique_ptr<OfficeReportRequest> office_ = vkbtest::ZeroedRecord<OfficeReportRequest>();
};

// Codes 4, 5 and 7 to 255 have no bytes; bits 8-11 (the mark) change nothing.
constexpr uint32_t kUndefinedEncodings[] = {0x004, 0x005, 0x007, 0x0FF, 0x104, 0x1FF, 0xF05};

TEST_F(ReportEncodingRefusal, EveryStyleRefusesBeforeTouchingAFile) {
    const std::vector<std::string> before = ListFolder(folder_);
    for (const uint32_t style : {0u, 1u, 2u}) {
        // The template has to fit the style. Without one, styles 1 and 2 would be refused for that
        // reason and the encoding check would not be what is tested. Style 0 gets the HTML
        // template too, though CSV needs none.
        Install(style == 2 ? vkbtest::OfficeSegments() : vkbtest::HtmlSegments());
        const std::string old = style == 0 ? "old.csv" : "old.htm";
        for (const uint32_t parameter : kUndefinedEncodings) {
            SCOPED_TRACE(testing::Message() << "style " << style << " parameter 0x" << std::hex << parameter);
            EXPECT_EQ(Write(style, old, parameter), VKB_E_FAILED) << "an existing report";
            // An existing and a new name are both tried because they can fail differently: one
            // could lose its text, the other could leave an empty file behind.
            EXPECT_EQ(Write(style, "new.txt", parameter), VKB_E_FAILED) << "a new report";
        }
    }
    // One listing covers all 42 refused calls (3 styles, 7 parameters, 2 names). It compares names
    // only, so the contents of the old reports are read separately.
    EXPECT_EQ(ListFolder(folder_), before) << "no file and no companion folder made";
    EXPECT_EQ(ReadFile(folder_ + "/old.csv"), "old csv");
    EXPECT_EQ(ReadFile(folder_ + "/old.htm"), "old page");
}

// This is the counterpart of the test above: the same records and files succeed once the encoding
// is defined, so those refusals were due to the encoding alone.
TEST_F(ReportEncodingRefusal, TheDefinedEncodingsStillReplaceTheReport) {
    Install(vkbtest::HtmlSegments());
    for (const uint32_t parameter : {0x000u, 0x001u, 0x002u, 0x003u, 0x006u, 0x101u}) {
        SCOPED_TRACE(testing::Message() << "parameter 0x" << std::hex << parameter);
        // The old text is put back each round; otherwise the later rounds would compare against
        // the report of the round before and prove nothing.
        Put("old.csv", "old csv");
        EXPECT_EQ(Write(0, "old.csv", parameter), VKB_OK);
        EXPECT_NE(ReadFile(folder_ + "/old.csv"), "old csv");
        EXPECT_EQ(Write(1, "old.htm", parameter), VKB_OK);
    }
}

}  // namespace

// The CSV report's lines, written through the CSaving layer from entries
// made here (no language module is needed to give them texts).
#include <gtest/gtest.h>

#include "writer_fixture.h"
#include "writers/saving.h"

namespace {

class CsvReportTest : public vkbtest::TempFolderTest {
protected:
    // The order of the names matters: the writer picks one by index from the entry's kind. The
    // request starts zeroed, so no header lines are written until a test sets headerCount.
    CsvReportTest() {
        const char* kinds[] = {"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};
        for (int i = 0; i < 5; ++i) vkbtest::SetField(request_->kindNames[i], kinds[i]);
        vkbtest::SetField(request_->folder, folder_);
        vkbtest::SetField(request_->fileName, "report.csv");
    }

    std::string Write(const std::vector<vkb::Entry>& entries) {
        // A null entry with 0 starts a new report and drops the rows of the one before; the calls
        // with 1 then add to it. Rows are kept in saving_ until WriteCsvReport puts them in the
        // file.
        saving_.AddCsvRow(nullptr, *request_, 0);
        for (const vkb::Entry& entry : entries) saving_.AddCsvRow(&entry, *request_, 1);
        EXPECT_EQ(saving_.WriteCsvReport(*request_, 0x000), VKB_OK);
        // The marker tells a file that was not written from an empty one.
        return vkbtest::ReadFile(folder_ + "/report.csv").value_or("<missing>");
    }

    vkb::CSaving saving_;
    std::unique_ptr<CsvReportRequest> request_ = vkbtest::ZeroedRecord<CsvReportRequest>();
};

TEST_F(CsvReportTest, WritesKindTagNameAndValueOfEachEntry) {
    // The first argument decides the kind: 0 is Tiff, 0x8769 Exif, 0x8825 GPS, 0xA005
    // Interoperability and 1 Thumbnail, while 0x1234 falls back to Tiff. The fifth entry has
    // 0xA005 as its tag, which must not affect its kind. Tags are printed as four lower-case hex
    // digits.
    const std::string text = Write({
        vkbtest::MakeEntry(0, 0x0112, "Orientation", "Rotate 90"),
        vkbtest::MakeEntry(0x8769, 0x829A, "ExposureTime", "1/125"),
        vkbtest::MakeEntry(0x8825, 0x0000, "GPSVersionID", "2.2.0.0"),
        vkbtest::MakeEntry(0xA005, 0x0001, "InteroperabilityIndex", "R98"),
        vkbtest::MakeEntry(1, 0xA005, "Pointer", "26"),
        vkbtest::MakeEntry(0x1234, 0xFFFF, "Unknown kind", ""),
    });
    EXPECT_EQ(text,
              "\"Tiff\",\"0x0112\",\"Orientation\",\"Rotate 90\"\r\n"
              "\"Exif\",\"0x829a\",\"ExposureTime\",\"1/125\"\r\n"
              "\"GPS\",\"0x0000\",\"GPSVersionID\",\"2.2.0.0\"\r\n"
              "\"Interoperability\",\"0x0001\",\"InteroperabilityIndex\",\"R98\"\r\n"
              "\"Thumbnail\",\"0xa005\",\"Pointer\",\"26\"\r\n"
              "\"Tiff\",\"0xffff\",\"Unknown kind\",\"\"\r\n");
}

TEST_F(CsvReportTest, DoublesQuotesSoEveryFieldStaysBalanced) {
    request_->headerCount = 1;
    vkbtest::SetField(request_->headerLabels[0], "Say \"when\"");
    // A single quote mark comes out as four: itself doubled, inside the enclosing pair.
    vkbtest::SetField(request_->headerValues[0], "\"");
    vkbtest::SetField(request_->kindNames[0], "Ti\"ff");
    // The comma and the line break stay as they are, since the enclosing quotes already protect
    // them.
    const std::string text = Write({vkbtest::MakeEntry(0, 0x010F, "Ma\"ke", "a \"b\", c\r\nd")});
    EXPECT_EQ(text,
              "\"Say \"\"when\"\"\",\"\"\"\"\r\n"
              "\"Ti\"\"ff\",\"0x010f\",\"Ma\"\"ke\",\"a \"\"b\"\", c\r\nd\"\r\n");
}

TEST_F(CsvReportTest, HeaderLinesComeFirstAndAStartEmptiesTheRows) {
    request_->headerCount = 2;
    vkbtest::SetField(request_->headerLabels[0], "File Name");
    vkbtest::SetField(request_->headerValues[0], "IMG_0001.JPG");
    vkbtest::SetField(request_->headerLabels[1], "\xE5\xA0\xB4\xE6\x89\x80");  // 場所
    vkbtest::SetField(request_->headerValues[1], "/photos");
    // This report is written only to be replaced: its row must not turn up in the second one,
    // while the header lines come from the request and appear again.
    Write({vkbtest::MakeEntry(0, 1, "first", "report")});
    EXPECT_EQ(Write({vkbtest::MakeEntry(0, 2, "B", "2")}),
              "\"File Name\",\"IMG_0001.JPG\"\r\n"
              "\"\xE5\xA0\xB4\xE6\x89\x80\",\"/photos\"\r\n"
              "\"Tiff\",\"0x0002\",\"B\",\"2\"\r\n");
}

// Text fields are read to their NUL or their end, never past it.
TEST_F(CsvReportTest, AFieldWithoutItsNulIsReadToItsEnd) {
    // The next name in the array is "Exif", so reading past the end of this one would show up
    // after the 128 letters K.
    std::memset(request_->kindNames[0], 'K', sizeof request_->kindNames[0]);
    request_->headerCount = 1;
    std::memset(request_->headerLabels[0], 'L', sizeof request_->headerLabels[0]);
    std::memset(request_->headerValues[0], 'V', sizeof request_->headerValues[0]);
    const std::string text = Write({vkbtest::MakeEntry(0, 1, "n", "v")});
    EXPECT_EQ(text, "\"" + std::string(512, 'L') + "\",\"" + std::string(512, 'V') + "\"\r\n\"" +
                        std::string(128, 'K') + "\",\"0x0001\",\"n\",\"v\"\r\n");
}

}  // namespace

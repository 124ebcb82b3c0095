// korbu writing files: every output of a batch, the CSV report on standard
// output, names that would collide, where one file's thumbnail goes, and the
// thumbnail's size on the report pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "korbu_run.h"
#include "tiff_builder.h"

namespace fs = std::filesystem;
using korbutest::Korbu;
using korbutest::Lines;
using korbutest::Slurp;

namespace {

const std::string kSamples = VKB_SAMPLES_DIR;

size_t FilesIn(const std::string& folder, const std::string& suffix) {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.path().string().ends_with(suffix);
    return n;
}

class KorbuBatchOutputs : public ::testing::Test {
protected:
    const korbutest::TempFolder folder_;
    const std::string& dir_ = folder_.path();
};

TEST_F(KorbuBatchOutputs, EveryOutputOfTheSamplesInOneRun) {
    const std::string out = dir_ + "/out";
    const auto run = Korbu("-r --json --thumbnail " + out + "/t --csv " + out + "/c --html " + out + "/h --office " +
                           out + "/o " + kSamples);
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t samples = korbutest::SampleCount();
    EXPECT_EQ(Lines(run.out).size(), samples);
    EXPECT_EQ(FilesIn(out + "/c", ".csv"), samples);
    EXPECT_EQ(FilesIn(out + "/h", ".htm"), samples);
    EXPECT_EQ(FilesIn(out + "/o", ".office.htm"), samples);

    const std::optional<korbutest::Summary> summary = korbutest::ReadSummary(run.err);
    ASSERT_TRUE(summary) << run.err;
    EXPECT_EQ(summary->read, samples);
    EXPECT_EQ(summary->failed, 0u);
    EXPECT_EQ(summary->skipped, 1u);  // the samples' README
    EXPECT_EQ(FilesIn(out + "/t", ".thumbnail.jpg") + FilesIn(out + "/t", ".thumbnail.tif") +
                  summary->withoutThumbnail,
              samples);
    EXPECT_GT(FilesIn(out + "/t", ".thumbnail.jpg"), 0u);
}

TEST_F(KorbuBatchOutputs, CsvOnStandardOutputIsTheLibrarysReport) {
    const std::string a = kSamples + "/Canon_40D.jpg", b = kSamples + "/Picoawards.tiff";
    const auto files = Korbu("--csv " + dir_ + " --encoding utf-8 " + a + " " + b);
    ASSERT_EQ(files.status, 0) << files.err;
    fs::create_directories(dir_ + "/tmp");
    const auto stdoutRun = Korbu("--csv - " + a + " " + b, "TMPDIR=" + dir_ + "/tmp");
    ASSERT_EQ(stdoutRun.status, 0) << stdoutRun.err;
    EXPECT_EQ(stdoutRun.out, Slurp(dir_ + "/Canon_40D.jpg.csv") + Slurp(dir_ + "/Picoawards.tiff.csv"));
    EXPECT_TRUE(stdoutRun.out.starts_with("\"File Name\",\"Canon_40D.jpg\"\r\n"));
    // The files made on the way are gone.
    EXPECT_TRUE(fs::is_empty(dir_ + "/tmp"));
}

TEST_F(KorbuBatchOutputs, TwoFilesOfOneNameNeverOverwriteEachOther) {
    fs::create_directories(dir_ + "/in/a");
    fs::create_directories(dir_ + "/in/b");
    fs::copy_file(kSamples + "/Canon_40D.jpg", dir_ + "/in/a/x.jpg");
    fs::copy_file(kSamples + "/Nikon_D70.jpg", dir_ + "/in/b/x.jpg");

    // Named files share one folder: the second is refused, the first kept.
    const auto named = Korbu("--csv " + dir_ + "/flat --thumbnail " + dir_ + "/flat " + dir_ + "/in/a/x.jpg " + dir_ +
                             "/in/b/x.jpg");
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.err.find("x.jpg.csv was already written in this run, from " + dir_ + "/in/a/x.jpg"),
              std::string::npos)
        << named.err;
    EXPECT_NE(Slurp(dir_ + "/flat/x.jpg.csv").find("Canon EOS 40D"), std::string::npos);
    EXPECT_NE(Slurp(dir_ + "/flat/x.jpg.thumbnail.jpg").size(), 0u);

    // Found in a folder, each keeps its place below it.
    const auto walked = Korbu("-r --csv " + dir_ + "/tree " + dir_ + "/in");
    EXPECT_EQ(walked.status, 0) << walked.err;
    EXPECT_NE(Slurp(dir_ + "/tree/a/x.jpg.csv").find("Canon EOS 40D"), std::string::npos);
    EXPECT_NE(Slurp(dir_ + "/tree/b/x.jpg.csv").find("NIKON"), std::string::npos);
}

TEST_F(KorbuBatchOutputs, OneFilesThumbnailGoesWhereItIsTold) {
    const auto written = Korbu("--thumbnail " + dir_ + "/mine.jpg " + kSamples + "/Canon_40D.jpg");
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_NE(written.err.find("thumbnail written to " + dir_ + "/mine.jpg"), std::string::npos) << written.err;
    EXPECT_EQ(Slurp(dir_ + "/mine.jpg").substr(0, 2), "\xFF\xD8");

    fs::create_directories(dir_ + "/none");
    const auto none = Korbu("--thumbnail " + dir_ + "/none " + kSamples + "/Jobagent.tiff");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.err.find("Jobagent.tiff: has no thumbnail; none written"), std::string::npos) << none.err;
    EXPECT_TRUE(fs::is_empty(dir_ + "/none"));
}

// A JPEG whose thumbnail directory holds uncompressed strips, so that the
// library hands out a rebuilt TIFF; `width` and `height` as the directory
// says them, as SHORT or LONG, none when not given.
vkbtest::Bytes StripThumbnailFile(vkbtest::Order order, bool longs, std::optional<uint32_t> width,
                                  std::optional<uint32_t> height) {
    vkbtest::TiffBuilder tiff(order);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    const int strip = tiff.AddBlob(vkbtest::Bytes(4 * 2 * 3, 0x80));
    vkbtest::Ifd& ifd1 = tiff.NewIfd();
    tiff.SetThumbnailIfd(ifd1);
    auto dimension = [&](uint16_t tag, std::optional<uint32_t> value) {
        if (!value) return;
        if (longs) ifd1.Long(tag, {*value});
        else ifd1.Short(tag, {static_cast<uint16_t>(*value)});
    };
    dimension(0x0100, width);
    dimension(0x0101, height);
    ifd1.Short(0x0103, {1}).BlobOffset(0x0111, strip).Long(0x0117, {4 * 2 * 3});
    return vkbtest::WrapInJpeg(tiff.Build());
}

TEST_F(KorbuBatchOutputs, PagesGiveTheThumbnailsSizeFromItsFrameOrItsDirectory) {
    using vkbtest::Order;
    struct Case {
        std::string name;
        std::string path;
        const char* copy;  // the thumbnail's name beside the page
        int width;
        int height;
    };
    const Case cases[] = {
        // A JPEG thumbnail: its frame header.
        {"Canon_40D.jpg", kSamples + "/Canon_40D.jpg", "thumbnail.jpg", 68, 46},
        // A rebuilt TIFF: ImageWidth and ImageLength of the thumbnail directory.
        {"short-ii.jpg", folder_.Write("short-ii.jpg", StripThumbnailFile(Order::kLittle, false, 4, 2)),
         "thumbnail.tif", 4, 2},
        {"short-mm.jpg", folder_.Write("short-mm.jpg", StripThumbnailFile(Order::kBig, false, 4, 2)), "thumbnail.tif",
         4, 2},
        {"long-mm.jpg", folder_.Write("long-mm.jpg", StripThumbnailFile(Order::kBig, true, 400, 70000)),
         "thumbnail.tif", 400, 70000},
        {"width-only.jpg", folder_.Write("width-only.jpg", StripThumbnailFile(Order::kLittle, true, 9, {})),
         "thumbnail.tif", 9, 0},
        {"unsized.jpg", folder_.Write("unsized.jpg", StripThumbnailFile(Order::kLittle, false, {}, {})),
         "thumbnail.tif", 0, 0},
    };
    for (const Case& c : cases) {
        for (const std::string style : {"html", "office"}) {
            SCOPED_TRACE(c.name + " " + style);
            const std::string pages = dir_ + "/" + style;
            const auto run = Korbu("--" + style + " " + pages + " " + c.path);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string page = c.name + (style == "html" ? "" : ".office");
            const std::string image = "<img height=\"" + std::to_string(c.height) + "\" src=\"" + page + ".files/" +
                                      c.copy + "\" alt=\"" + c.copy + "\" width=\"" + std::to_string(c.width) + "\">";
            const std::string text = Slurp(pages + "/" + page + ".htm");
            EXPECT_NE(text.find(image), std::string::npos) << image << "\n" << text;
        }
    }
}

}  // namespace

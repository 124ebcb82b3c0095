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
    const auto run = Korbu("-r --json --thumbnail " + out + "/t --csv " + out + "/c --html " + out +
                           "/h --office " + out + "/o " + kSamples);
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
    const auto named = Korbu("--csv " + dir_ + "/flat --thumbnail " + dir_ + "/flat " + dir_ +
                             "/in/a/x.jpg " + dir_ + "/in/b/x.jpg");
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
    EXPECT_NE(written.err.find("thumbnail written to " + dir_ + "/mine.jpg"), std::string::npos)
        << written.err;
    EXPECT_EQ(Slurp(dir_ + "/mine.jpg").substr(0, 2), "\xFF\xD8");

    fs::create_directories(dir_ + "/none");
    const auto none = Korbu("--thumbnail " + dir_ + "/none " + kSamples + "/Jobagent.tiff");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.err.find("Jobagent.tiff: has no thumbnail; none written"), std::string::npos) << none.err;
    EXPECT_TRUE(fs::is_empty(dir_ + "/none"));
}

// A TIFF whose thumbnail directory holds uncompressed strips, so that the
// library hands out a rebuilt TIFF; `width` and `height` as the directory
// says them, as SHORT or LONG, none when not given; `padding` bytes after
// the structure make the file larger.
vkbtest::Bytes StripThumbnailTiff(vkbtest::Order order, bool longs, std::optional<uint32_t> width,
                                  std::optional<uint32_t> height, size_t padding = 0) {
    vkbtest::TiffBuilder tiff(order);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    const int strip = tiff.AddBlob(vkbtest::Bytes(4 * 2 * 3, 0x80));
    vkbtest::Ifd& ifd1 = tiff.NewIfd();
    tiff.SetThumbnailIfd(ifd1);
    auto dimension = [&](uint16_t tag, std::optional<uint32_t> value) {
        if (!value) return;
        if (longs)
            ifd1.Long(tag, {*value});
        else
            ifd1.Short(tag, {static_cast<uint16_t>(*value)});
    };
    dimension(0x0100, width);
    dimension(0x0101, height);
    ifd1.Short(0x0103, {1}).BlobOffset(0x0111, strip).Long(0x0117, {4 * 2 * 3});
    vkbtest::Bytes file = tiff.Build();
    file.resize(file.size() + padding, 0);
    return file;
}

// The same in a JPEG's Exif segment, which holds nothing after the structure.
vkbtest::Bytes StripThumbnailFile(vkbtest::Order order, bool longs, std::optional<uint32_t> width,
                                  std::optional<uint32_t> height) {
    return vkbtest::WrapInJpeg(StripThumbnailTiff(order, longs, width, height));
}

// A JPEG thumbnail is shown as it is, with its frame's size; a rebuilt
// TIFF, which browsers do not show, as a PNG copy with its decoded size;
// a TIFF that cannot be converted is linked as TIFF, with the size its
// directory gives and a note why.
TEST_F(KorbuBatchOutputs, PagesShowTheThumbnailAsJpegOrPngWithItsSize) {
    using vkbtest::Order;
    struct Case {
        std::string name;
        std::string path;
        const char* copy;  // the thumbnail's name beside the page
        int width;
        int height;
        const char* note;  // in standard error, or nullptr
    };
    const Case cases[] = {
        {"Canon_40D.jpg", kSamples + "/Canon_40D.jpg", "thumbnail.jpg", 68, 46, nullptr},
        {"short-ii.jpg", folder_.Write("short-ii.jpg", StripThumbnailFile(Order::kLittle, false, 4, 2)),
         "thumbnail.png", 4, 2, nullptr},
        {"short-mm.jpg", folder_.Write("short-mm.jpg", StripThumbnailFile(Order::kBig, false, 4, 2)),
         "thumbnail.png", 4, 2, nullptr},
        // The library rebuilds a TIFF only when the structure holds as many
        // bytes as its directory's pixels take at the least (one bit each):
        // this TIFF file is padded to 400 x 70000 / 8 bytes (which no JPEG's
        // Exif segment can hold), so that korbu is handed the TIFF and
        // refuses it itself.
        {"long-mm.tif",
         folder_.Write("long-mm.tif", StripThumbnailTiff(Order::kBig, true, 400, 70000, 400 * 70000 / 8)),
         "thumbnail.tif", 400, 70000,
         "its TIFF thumbnail cannot be converted to PNG (the image claims 400 x 70000 pixels); the page "
         "links it "
         "as TIFF"},
        {"width-only.jpg", folder_.Write("width-only.jpg", StripThumbnailFile(Order::kLittle, true, 9, {})),
         "thumbnail.tif", 9, 0, "its TIFF thumbnail cannot be converted to PNG ("},
        {"unsized.jpg", folder_.Write("unsized.jpg", StripThumbnailFile(Order::kLittle, false, {}, {})),
         "thumbnail.tif", 0, 0, "its TIFF thumbnail cannot be converted to PNG ("},
    };
    for (const Case& c : cases) {
        for (const std::string style : {"html", "office"}) {
            SCOPED_TRACE(c.name + " " + style);
            const std::string pages = dir_ + "/" + style;
            const auto run = Korbu("--" + style + " " + pages + " " + c.path);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string page = c.name + (style == "html" ? "" : ".office");
            const std::string image = "<img height=\"" + std::to_string(c.height) + "\" src=\"" + page +
                                      ".files/" + c.copy + "\" alt=\"" + c.copy + "\" width=\"" +
                                      std::to_string(c.width) + "\">";
            const std::string text = Slurp(pages + "/" + page + ".htm");
            EXPECT_NE(text.find(image), std::string::npos) << image << "\n" << text.substr(0, 2000);
            // The copy is what its name says.
            const std::string copy = Slurp(pages + "/" + page + ".files/" + c.copy);
            const std::string_view kind = std::string_view(c.copy).substr(10);
            const bool png = copy.starts_with("\x89PNG\r\n\x1a\n"), jpeg = copy.starts_with("\xFF\xD8\xFF");
            const bool tiff = copy.starts_with("II*") || copy.starts_with("MM");
            EXPECT_EQ(png, kind == "png");
            EXPECT_EQ(jpeg, kind == "jpg");
            EXPECT_EQ(tiff, kind == "tif");
            if (c.note != nullptr) {
                EXPECT_NE(run.err.find(c.path + ": " + c.note), std::string::npos) << run.err;
            } else {
                EXPECT_EQ(run.err.find("cannot be converted"), std::string::npos) << run.err;
            }
        }
    }
}

}  // namespace

namespace {

// The text a browser shows for the markup of one table cell: its
// characters with the entities the pages use read back.
std::string TextContent(std::string_view markup) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string text;
    for (size_t i = 0; i < markup.size();) {
        bool entity = false;
        for (const auto& [name, c] : kEntities) {
            if (markup.substr(i).starts_with(name)) {
                text += c;
                i += name.size();
                entity = true;
                break;
            }
        }
        if (!entity) text += markup[i++];
    }
    return text;
}

// The value cell of the row of `tag` in a page.
std::string ValueCell(const std::string& page, const std::string& tag) {
    const size_t row = page.find("<td>" + tag + "</td>");
    const std::string open = "<td class=\"v\">";
    const size_t at = page.find(open, row);
    if (row == std::string::npos || at == std::string::npos) return "(no row for " + tag + ")";
    const size_t end = page.find("</td>", at);
    return page.substr(at + open.size(), end - at - open.size());
}

}  // namespace

// What a photographer reads on the page is what the listing shows: the
// characters of a value as they are, the capture date in the subtitle, the
// headings in the page's language.
TEST_F(KorbuBatchOutputs, PagesShowValuesAndHeadingsAsThePhotographerReadsThem) {
    vkbtest::TiffBuilder tiff(vkbtest::Order::kBig);
    tiff.Ifd0().Ascii(0x010E, "A|B -1 ^x ~y").Ascii(0x010F, "Maker").Ascii(0x0110, "X1");
    tiff.Ifd0().Ascii(0x0131, "x<y & \"z\" &lt;").Ascii(0x0132, "2020:01:02 03:04:05");
    vkbtest::Ifd& exif = tiff.NewIfd();
    tiff.Ifd0().Pointer(0x8769, exif);
    exif.Ascii(0x9003, "2019:12:24 18:30:00");
    const std::string photo = folder_.Write("values.jpg", vkbtest::WrapInJpeg(tiff.Build()));

    for (const std::string language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        const std::string out = dir_ + "/" + language;
        const auto run = Korbu("--lang " + language + " --html " + out + " --office " + out + " " + photo);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* name : {"/values.jpg.htm", "/values.jpg.office.htm"}) {
            const std::string page = Slurp(out + name);
            EXPECT_EQ(TextContent(ValueCell(page, "0x010e")), "A|B -1 ^x ~y") << name;
            EXPECT_EQ(TextContent(ValueCell(page, "0x0131")), "x<y & \"z\" &lt;") << name;
            EXPECT_NE(page.find("<p>Maker X1, 2019-12-24 18:30:00</p>"), std::string::npos) << name;
            const std::string headings = language == "ja"
                                             ? ">ディレクトリ</th><th scope=\"col\" style=\"width:5em\">タグ<"
                                             : ">Directory</th><th scope=\"col\" style=\"width:5em\">Tag<";
            EXPECT_NE(page.find(headings), std::string::npos) << name;
        }
    }
}

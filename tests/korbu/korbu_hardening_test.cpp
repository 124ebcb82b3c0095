// korbu against what an attacker or a bad day brings: entries that claim
// billions of elements, symbolic links and size limits where thumbnails and
// reports go, and a standard output that takes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "korbu_run.h"
#include "cli/program_end.h"
#include "tiff_builder.h"

namespace fs = std::filesystem;
using korbutest::Korbu;
using korbutest::Launch;
using korbutest::Lines;
using korbutest::Slurp;

namespace {

const std::string kPhoto = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";

// Names of the files in `folder` (not below it) that begin with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) names.push_back(e.path().filename().string());
    return names;
}

class KorbuHardening : public ::testing::Test {
protected:
    const korbutest::TempFolder folder_;
    const std::string& dir_ = folder_.path();
};

// Entries of a type without an element size and the largest count: each
// once made 64 KiB of zeros in the raw listing, and a few thousand of them
// exhausted memory.
TEST_F(KorbuHardening, RawListingOfEntriesClaimingBillionsOfElementsStaysSmall) {
    vkbtest::TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker");
    constexpr int kEntries = 200;
    for (int i = 0; i < kEntries; ++i)
        tiff.Ifd0().RawEntry(static_cast<uint16_t>(0x1000 + i), 0, 0xFFFFFFFFu, 0);
    const std::string path = folder_.Write("claims.tif", tiff.Build());

    const auto run = Korbu("--raw " + path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), size_t{3 + kEntries});  // the file's line, the heading, Make, the entries
    EXPECT_TRUE(
        lines[3].substr(0, 200).ends_with("0x1000  0          4294967295  (4294967295 values of type 0)"))
        << lines[3].substr(0, 200);
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 100u);
}

TEST(KorbuRunGuarded, AnAllocationThatFailsEndsTheRunWithAMessageAndStatus2) {
    ::testing::internal::CaptureStderr();
    const int status = korbu::RunGuarded([]() -> int { throw std::bad_alloc(); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "korbu: out of memory; the run was stopped\n");
    EXPECT_EQ(korbu::RunGuarded([] { return 7; }), 7);
}

// A link in the thumbnail's place, in a folder others can write to, must
// not make korbu write wherever it points.
TEST_F(KorbuHardening, AThumbnailReplacesALinkAtItsTargetAndLeavesWhatItPointsAt) {
    const std::string victim = dir_ + "/victim.txt", link = dir_ + "/thumb.jpg";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, link);

    const auto run = Korbu("--thumbnail " + link + " " + kPhoto);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(link).substr(0, 3), "\xFF\xD8\xFF");
    // A new file's mode: what the umask leaves of 0666.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(link).permissions(), static_cast<fs::perms>(0666 & ~mask));
    EXPECT_EQ(FilesStartingWith(dir_, ".korbu-"), std::vector<std::string>{});
}

// A file-size limit below the thumbnail's size (1378 bytes), as a full disk
// would, but above what korbu tells on standard error: the
// write fails with a message, the old file stays whole and nothing is left.
TEST_F(KorbuHardening, AThumbnailThatDoesNotFitKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::string target = dir_ + "/thumb.jpg";
    std::ofstream(target) << "the thumbnail of last week";

    const auto run = Korbu(Launch{"--thumbnail " + target + " " + kPhoto, "", "", 1000});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("korbu: " + kPhoto + ": cannot write " + target + ": File too large"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Slurp(target), "the thumbnail of last week");
    EXPECT_EQ(FilesStartingWith(dir_, ".korbu-"), std::vector<std::string>{});
}

// Reports under a size limit: the library refuses each (-401) and korbu
// says so, instead of dying of SIGXFSZ with its temporary files about.
TEST_F(KorbuHardening, ReportsUnderASizeLimitFailWithTheirCodeAndLeaveNoTemporaryFile) {
    fs::create_directories(dir_ + "/tmp");
    const auto run = Korbu(Launch{"--csv " + dir_ + "/out --html " + dir_ + "/out " + kPhoto,
                                  "TMPDIR=" + dir_ + "/tmp", "", 1000});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(
        run.err.find("Canon_40D.jpg: the CSV report cannot be written: the report file cannot be written "
                     "(error -401)"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Canon_40D.jpg: the HTML report cannot be written: "), std::string::npos)
        << run.err;
    EXPECT_EQ(FilesStartingWith(dir_ + "/out", ".vkb-"), std::vector<std::string>{});
    EXPECT_EQ(FilesStartingWith(dir_ + "/out", "Canon_40D.jpg.csv"), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(dir_ + "/tmp"));
}

// The library copies a page's thumbnail from a file korbu stages: when that
// cannot be made, the page is written without the picture, and korbu says
// so and counts the file as failed.
TEST_F(KorbuHardening, APageWrittenWithoutItsThumbnailSaysSoAndFailsTheFile) {
    for (const std::string style : {"html", "office"}) {
        SCOPED_TRACE(style);
        const std::string out = dir_ + "/" + style;
        const auto run = Korbu("--" + style + " " + out + " " + kPhoto, "TMPDIR=" + dir_ + "/missing");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("without its thumbnail: the thumbnail cannot be staged in " + dir_ +
                               "/missing: No such file or directory"),
                  std::string::npos)
            << run.err;
        const std::string page = Slurp(out + "/Canon_40D.jpg" + (style == "html" ? ".htm" : ".office.htm"));
        EXPECT_NE(page.find("Canon EOS 40D"), std::string::npos);
        EXPECT_EQ(page.find("<img"), std::string::npos);
    }
}

// Output that goes nowhere is a failure, whatever the output was.
TEST_F(KorbuHardening, OutputToAFullDeviceFailsWithAMessage) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string digits = folder_.Write("k.txt", {'1', '2', '3'});
    for (const std::string& arguments :
         std::vector<std::string>{"--help", kPhoto, "--raw " + kPhoto, "--json " + kPhoto,
                                  "--checksum " + digits, "--file-version libvkbcore.so"}) {
        const auto run = Korbu(Launch{arguments, "", "/dev/full", 0});
        EXPECT_EQ(run.status, 1) << arguments << "\n" << run.err;
        EXPECT_NE(run.err.find("korbu: cannot write standard output: No space left on device"),
                  std::string::npos)
            << arguments << "\n"
            << run.err;
    }
}

}  // namespace

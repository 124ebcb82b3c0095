// What korbu makes of files that are not quite what was asked for, and how
// it says so: a thumbnail that lies outside the file, a JPEG without Exif,
// files without thumbnails in a batch; and the small queries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "json_lines_reader.h"
#include "korbu_run.h"
#include "photo_fixtures.h"
#include "tiff_builder.h"

namespace fs = std::filesystem;
using korbutest::Korbu;
using korbutest::Lines;
using korbutest::Slurp;
using korbutest::ThumbnailOutsideTheFile;

namespace {

const std::string kSamples = VKB_SAMPLES_DIR;

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(piece, at)) != std::string::npos; at += piece.size()) ++n;
    return n;
}

class KorbuOutcomes : public ::testing::Test {
protected:
    const korbutest::TempFolder folder_;
    const std::string& dir_ = folder_.path();
};

// The reports are written without the picture, the listing is whole,
// standard error says it once and the exit status says the file was not
// fully processed.
TEST_F(KorbuOutcomes, ADamagedThumbnailDoesNotCostTheReports) {
    const std::string photo = folder_.Write("outside.jpg", ThumbnailOutsideTheFile());
    const std::string out = dir_ + "/out";
    const auto run = Korbu("--csv " + out + " --html " + out + " --office " + out + " --thumbnail " + dir_ +
                           "/t.jpg " + photo);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Count(run.err,
                    "outside.jpg: its thumbnail lies outside the file (error -101); the reports are written "
                    "without it; no thumbnail written\n"),
              1u)
        << run.err;
    EXPECT_EQ(Count(run.err, "thumbnail"), 2u) << run.err;  // that line, nothing more about it
    EXPECT_NE(Slurp(out + "/outside.jpg.csv").find("\"Camera\",\"Maker Outside\""), std::string::npos);
    for (const char* page : {"/outside.jpg.htm", "/outside.jpg.office.htm"}) {
        const std::string text = Slurp(out + page);
        EXPECT_NE(text.find("Maker Outside"), std::string::npos) << page;
        EXPECT_EQ(text.find("<img"), std::string::npos) << page;
    }
    EXPECT_FALSE(fs::exists(dir_ + "/t.jpg"));

    // The listing alone does not ask for the thumbnail: the file is fine.
    const auto listed = Korbu(photo);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("Outside"), std::string::npos);
}

// A JPEG without Exif is no damaged file: it is counted apart, and the exit
// status tells it from a failure.
TEST_F(KorbuOutcomes, AJpegWithoutExifIsCountedApartWithItsOwnExitStatus) {
    const std::string plain = folder_.Write("plain.jpg", vkbtest::TinyJpeg());
    const std::string good = kSamples + "/Canon_40D.jpg";
    const std::string cut = folder_.Write("cut.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'});

    const auto alone = Korbu(plain);
    EXPECT_EQ(alone.status, 3) << alone.err;
    EXPECT_EQ(alone.err, "korbu: " + plain + ": is a JPEG file without Exif data (error -103)\n");

    struct Row {
        std::string files;
        int status;
        uint64_t read, failed, withoutExif;
    } rows[] = {
        {good + " " + plain, 3, 1, 0, 1},
        {good + " " + plain + " " + cut, 1, 1, 1, 1},  // a cut JPEG is damaged, not without Exif
        {good + " " + cut, 1, 1, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.files);
        const auto run = Korbu(row.files);
        EXPECT_EQ(run.status, row.status) << run.err;
        const std::optional<korbutest::Summary> summary = korbutest::ReadSummary(run.err);
        ASSERT_TRUE(summary) << run.err;
        EXPECT_EQ(summary->read, row.read);
        EXPECT_EQ(summary->failed, row.failed);
        EXPECT_EQ(summary->withoutExif, row.withoutExif);
        // In a batch, the summary counts them; no line of their own.
        EXPECT_EQ(run.err.find("plain.jpg"), std::string::npos) << run.err;
    }
    const auto json = Korbu("--json " + plain);
    EXPECT_EQ(json.status, 3);
    const std::vector<korbutest::JsonFile> files = korbutest::ReadJsonLines(json.out);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].code, -103);
    EXPECT_EQ(files[0].message, "is a JPEG file without Exif data (error -103)");
}

// A batch summarises its files without a thumbnail in its last line.
TEST_F(KorbuOutcomes, ABatchCountsFilesWithoutThumbnailInItsSummary) {
    const auto run = Korbu("-r --thumbnail " + dir_ + "/t " + kSamples);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("has no thumbnail"), std::string::npos) << run.err;
    const std::optional<korbutest::Summary> summary = korbutest::ReadSummary(run.err);
    ASSERT_TRUE(summary) << run.err;
    EXPECT_EQ(summary->withoutThumbnail, 3u);  // Fujifilm_FinePix_E500.jpg and the two TIFF files
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
}

TEST_F(KorbuOutcomes, VersionNamesKorbuAndTheLibrary) {
    const auto run = Korbu("--version");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "korbu 4.1600.14032.1\nlibvkbcore.so: version 4.1600.14032.61010\n");
}

// Where only the run-time library is installed, under its soname (as its
// Debian package installs it), --version names that file.
TEST_F(KorbuOutcomes, VersionFindsALibraryInstalledUnderItsSonameOnly) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(VKB_KORBU).parent_path();
    const fs::path tree = dir_ + "/runtime";
    fs::create_directories(tree);
    fs::copy_file(VKB_KORBU, tree / "korbu");
    fs::copy_file(fs::canonical(bin / "libvkbcore.so.4"), tree / "libvkbcore.so.4");
    fs::permissions(tree / "korbu", fs::perms::owner_all);
    const std::string out = dir_ + "/version.txt";
    ASSERT_EQ(std::system(((tree / "korbu").string() + " --version >" + out).c_str()), 0);
    EXPECT_EQ(korbutest::Slurp(out), "korbu 4.1600.14032.1\nlibvkbcore.so.4: version 4.1600.14032.61010\n");
}

// The checksum says which one it is and reads regular files only: a FIFO
// would block, a device would never end, a folder has no bytes.
TEST_F(KorbuOutcomes, ChecksumsOfWhatIsNotARegularFileAreRefused) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Row {
        std::string path;
        std::string error;
    } rows[] = {
        {dir_, dir_ + ": is a folder, not a file"},
        {fifo, fifo + ": is not a regular file (a device, FIFO or socket), so it is not read"},
        {"/dev/zero", "/dev/zero: is not a regular file (a device, FIFO or socket), so it is not read"},
        {dir_ + "/missing", dir_ + "/missing: cannot be opened: No such file or directory"},
    };
    for (const Row& row : rows) {
        const auto run = Korbu("--checksum " + row.path);
        EXPECT_EQ(run.status, 1) << row.path;
        EXPECT_EQ(run.out, "") << row.path;
        EXPECT_EQ(run.err, "korbu: " + row.error + "\n") << row.path;
    }
    const std::string empty = folder_.Write("empty", {});
    const auto run = Korbu("--checksum " + empty);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, empty + ": CRC-32/BZIP2 0x00000000\n");
}

}  // namespace

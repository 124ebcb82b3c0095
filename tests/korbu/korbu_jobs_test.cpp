// korbu -j N against korbu -j 1 over one batch: the samples copied under
// shuffled names into folders and subfolders, with files that fail, a JPEG
// without Exif, a thumbnail that lies outside its file, a name that is not
// UTF-8 and names that collide. For every listing and output, standard
// output, standard error, the exit status and every file written must be
// those of -j 1, whatever the threads did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "korbu_run.h"
#include "photo_fixtures.h"
#include "tiff_builder.h"

namespace fs = std::filesystem;
using korbutest::Korbu;
using korbutest::Slurp;
using korbutest::ThumbnailOutsideTheFile;
using korbutest::WriteBytes;

namespace {

const std::string kSamples = VKB_SAMPLES_DIR;

// Every file below `root`, by its path below it, with its bytes.
std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string below = fs::relative(e.path(), root).string();
        files[below] = e.is_directory() ? std::string("(folder)") : Slurp(e.path().string());
    }
    return files;
}

// Standard error with the time taken out of the summary line ("korbu: 55
// files read, ..., 1865 entries, 0.02 s, 1 without Exif"): the one thing in
// it that differs from run to run.
std::string WithoutTime(const std::string& err) {
    std::string kept;
    for (const std::string& line : korbutest::Lines(err)) {
        const size_t entries = line.find(" entries, ");
        const size_t end = entries == std::string::npos ? entries : line.find(" s", entries + 10);
        if (line.starts_with("korbu: ") && line.find(" read, ") != std::string::npos &&
            end != std::string::npos)
            kept += line.substr(0, entries + 10) + "(time)" + line.substr(end) + "\n";
        else
            kept += line + "\n";
    }
    return kept;
}

// What one run left behind.
struct Outcome {
    korbutest::Run run;
    std::map<std::string, std::string> written;    // below the output folder
    std::map<std::string, std::string> temporary;  // left in TMPDIR
};

class KorbuJobs : public ::testing::Test {
protected:
    // photos/ holds the samples five times over under shuffled names in
    // a/, a/deep/, b/ and photos/ itself, and beside them the odd files;
    // a/same.jpg and b/same.jpg are one photograph under one name.
    static void SetUpTestSuite() {
        folder_ = new korbutest::TempFolder;
        const std::string photos = folder_->path() + "/photos";
        for (const char* sub : {"/a/deep", "/b", "/c-empty"}) fs::create_directories(photos + sub);
        std::vector<std::string> samples;
        for (const auto& e : fs::directory_iterator(kSamples)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".jpg" || ext == ".tiff") samples.push_back(e.path().string());
        }
        std::sort(samples.begin(), samples.end());
        std::vector<std::string> copies;
        for (int copy = 0; copy < 5; ++copy) copies.insert(copies.end(), samples.begin(), samples.end());
        // A fixed shuffle: the walk's name order is not the samples' order,
        // and files of every size follow one another.
        std::shuffle(copies.begin(), copies.end(), std::mt19937(20240611));
        const char* const places[] = {"", "/a", "/a/deep", "/b"};
        for (size_t i = 0; i < copies.size(); ++i) {
            const std::string ext = fs::path(copies[i]).extension().string();
            const std::string name = "p" + std::to_string(100 + i) + ext;
            fs::copy_file(copies[i], photos + places[i % 4] + "/" + name);
        }
        fs::copy_file(kSamples + "/Canon_40D.jpg", photos + "/a/same.jpg");
        fs::copy_file(kSamples + "/Nikon_D70.jpg", photos + "/b/same.jpg");
        korbutest::WriteBrokenBatch(photos + "/b");
        WriteBytes(photos + "/a/plain.jpg", vkbtest::TinyJpeg());
        WriteBytes(photos + "/a/deep/outside.jpg", ThumbnailOutsideTheFile());
        fs::copy_file(kSamples + "/Olympus_C8080WZ.jpg", photos + "/b/latin\xE9.jpg");
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static std::string Photos() { return folder_->path() + "/photos"; }

    // korbu with `arguments` ({P}: the photos, {O}: the output folder) and
    // -j `jobs`; the output folder and TMPDIR are emptied before each run,
    // so that every run writes into the same places.
    static Outcome Run(std::string arguments, unsigned jobs) {
        const std::string out = folder_->path() + "/out", tmp = folder_->path() + "/tmp";
        for (const std::string& place : {out, tmp}) {
            fs::remove_all(place);
            fs::create_directories(place);
        }
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{P}", Photos()}, {"{O}", out}}) {
            for (size_t at; (at = arguments.find(key)) != std::string::npos;) arguments.replace(at, 3, value);
        }
        Outcome outcome;
        outcome.run = Korbu("-j " + std::to_string(jobs) + " " + arguments, "TMPDIR=" + tmp);
        outcome.written = Tree(out);
        outcome.temporary = Tree(tmp);
        return outcome;
    }

    static korbutest::TempFolder* folder_;
};

korbutest::TempFolder* KorbuJobs::folder_ = nullptr;

// Each row: korbu's arguments, and what the run must at least hold, so that
// a row cannot pass by writing nothing.
struct JobsRow {
    const char* what;
    std::string arguments;
    const char* inOut;      // found in standard output, when not empty
    const char* inErr;      // found in standard error, when not empty
    const char* inWritten;  // the end of a file name written, when not empty
};

const JobsRow kRows[] = {
    {"text listing", "-r {P}", "p100.", "cut.jpg: is a JPEG file whose segments end before its image data",
     ""},
    {"whole values", "--full --lang ja --no-units -r {P}", " entries\n", "text.jpg: ", ""},
    {"raw listing", "--raw -r {P}", "p101.", "text.jpg: ", ""},
    {"selected tags", "-t Make -t DateTimeOriginal -t gps.latitude -r {P}", " of ", "cut.jpg: ", ""},
    {"selected raw", "--raw -t Exif:ExposureTime -r {P}", " of ", "empty.jpg: ", ""},
    {"JSON", "--json -r {P}", "\"path\":", "cut.jpg: ", ""},
    {"table", "--table -r {P}", "path\t", "text.jpg: ", ""},
    {"CSV table of numbers", "--table=csv -n -t Make -t FNumber -r {P}", "path,", "", ""},
    {"CSV reports on standard output", "--csv - -r {P}", "File Name", "empty.jpg: ", ""},
    {"thumbnails", "--thumbnail {O}/t -r {P}", "", "", ".thumbnail.jpg"},
    {"reports", "--csv {O}/c --html {O}/h --office {O}/o -r {P}", "",
     "outside.jpg: its thumbnail lies outside", ".office.htm"},
    {"a folder twice: every name collides", "--json --thumbnail {O}/t --html {O}/h -r {P}/a {P}/b {P}/a",
     "\"path\":", "already written in this run", ".htm"},
    {"named files of one name",
     "--csv {O}/c --thumbnail {O}/t {P}/a/same.jpg {P}/b/same.jpg {P}/b/cut.jpg {P}/a/same.jpg", "",
     "already written in this run, from", "same.jpg.csv"},
    {"folders without -r among files", "{P}/a/same.jpg {P} {P}/b/same.jpg {P}/a", "same.jpg: 68 entries",
     "is a folder; give -r", ""},
    {"quiet", "-q --csv {O}/c -r {P}", "", "text.jpg: ", ".csv"},
};

TEST_F(KorbuJobs, EveryOutputIsThatOfOneJob) {
    for (const JobsRow& row : kRows) {
        SCOPED_TRACE(row.what);
        const Outcome one = Run(row.arguments, 1);
        // The row's own facts, so that a row that fails alike in every run
        // cannot pass.
        ASSERT_NE(one.run.status, -1);
        if (*row.inOut) {
            EXPECT_NE(one.run.out.find(row.inOut), std::string::npos) << one.run.out.substr(0, 500);
        }
        if (*row.inErr) {
            EXPECT_NE(one.run.err.find(row.inErr), std::string::npos) << one.run.err;
        }
        if (*row.inWritten) {
            EXPECT_TRUE(std::any_of(one.written.begin(), one.written.end(),
                                    [&](const auto& file) { return file.first.ends_with(row.inWritten); }));
        }
        EXPECT_TRUE(one.temporary.empty());
        for (const unsigned jobs : {4u, 8u}) {
            SCOPED_TRACE("-j " + std::to_string(jobs));
            const Outcome many = Run(row.arguments, jobs);
            EXPECT_EQ(many.run.status, one.run.status) << many.run.err;
            EXPECT_TRUE(many.run.out == one.run.out) << "standard output differs";
            EXPECT_EQ(WithoutTime(many.run.err), WithoutTime(one.run.err));
            EXPECT_EQ(many.written.size(), one.written.size());
            for (const auto& [name, bytes] : one.written) {
                const auto it = many.written.find(name);
                ASSERT_NE(it, many.written.end()) << name << " was not written";
                EXPECT_TRUE(it->second == bytes) << name << " differs";
            }
            // Each worker's folder for --csv - and the staged thumbnails of
            // the pages are gone.
            EXPECT_TRUE(many.temporary.empty()) << many.temporary.begin()->first;
        }
    }
}

// Standard output that refuses its bytes: on one thread the CSV report
// whose copy meets the refusal fails, and so it does when a worker's record
// of it is written; the run's end says standard output failed.
TEST_F(KorbuJobs, AFullStandardOutputFailsTheSameReportCopies) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string arguments = "--csv - -r " + Photos() + " " + Photos();
    const auto one = Korbu(korbutest::Launch{"-j 1 " + arguments, "", "/dev/full", 0});
    EXPECT_EQ(one.status, 1);
    EXPECT_NE(one.err.find(": the CSV report cannot be copied to standard output: No space left on device"),
              std::string::npos)
        << one.err;
    EXPECT_NE(one.err.find("korbu: cannot write standard output: No space left on device"),
              std::string::npos);
    const auto many = Korbu(korbutest::Launch{"-j 8 " + arguments, "", "/dev/full", 0});
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(WithoutTime(many.err), WithoutTime(one.err));
}

// One file, whatever -j says: the same answer as without it.
TEST_F(KorbuJobs, OneFileIsReadAsWithoutJobs) {
    const std::string photo = Photos() + "/a/same.jpg";
    const auto plain = Korbu("--json " + photo);
    const auto many = Korbu("--json -j 8 " + photo);
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.out, plain.out);
    EXPECT_EQ(many.err, plain.err);
}

// Files whose JSON lines are tens of megabytes, one of them more than the
// bytes the batch may hold: the workers wait for the writer rather than
// hold them all, and every line still comes out whole and in order, as
// with -j 1.
TEST(KorbuJobsLargeRecords, LinesLargerThanTheBatchHoldsComeOutInOrder) {
    const korbutest::TempFolder folder;
    // 64 KiB of SHORT values, which each entry of a file lists again: some
    // 390 KB of JSON an entry (hexadecimal, numbers and value text).
    vkbtest::Bytes values(64 * 1024);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>(i * 131 + 7);
    // The file is made as large as the library wants for a store of that
    // size (16 bytes of entries for a byte of file).
    auto wide = [&](int entries, size_t fileBytes) {
        vkbtest::TiffBuilder tiff;
        const int blob = tiff.AddBlob(values);
        tiff.AddBlob(vkbtest::Bytes(fileBytes - values.size()));
        const uint32_t at = tiff.BlobPosition(blob);
        for (int i = 0; i < entries; ++i)
            tiff.Ifd0().RawEntry(static_cast<uint16_t>(0xC000 + i), 3, 32768, at);
        return tiff.Build();
    };
    const vkbtest::Bytes tens = wide(40, size_t{1} << 20), hundreds = wide(200, size_t{4} << 20);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        const std::string name = folder.path() + "/w" + std::to_string(10 + i) + ".tif";
        WriteBytes(name, i == 5 ? hundreds : tens);
        names.push_back(name);
    }
    const auto one = Korbu("--json -q -r -j 1 " + folder.path());
    ASSERT_EQ(one.status, 0) << one.err;
    const std::vector<std::string> lines = korbutest::Lines(one.out);
    ASSERT_EQ(lines.size(), names.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("{\"path\":\"" + names[i] + "\""), 0u) << i;
    EXPECT_GT(lines[5].size(), size_t{64} << 20);
    const auto many = Korbu("--json -q -r -j 8 " + folder.path());
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_TRUE(many.out == one.out);
}

}  // namespace

// korbu over many files: JSON Lines that parse back, every output of a
// batch, broken files among good ones, the summary line and exit status.
// In the sanitizer build korbu runs with LeakSanitizer on, so a leak or a
// memory error in any of these runs shows as a wrong exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <nlohmann/json.hpp>

#include "korbu_run.h"
#include "tiff_builder.h"

namespace fs = std::filesystem;
using korbutest::Korbu;
using korbutest::Lines;
using korbutest::Slurp;
using nlohmann::json;

namespace {

// Runs the korbu program on whole sets of files and checks what it leaves behind: standard output,
// report and thumbnail files, the last line of standard error and the exit status. A test passes a
// command line to Korbu, then feeds the captured text to ParseLines or Summary and counts the
// written files with FilesIn. Expected totals come from SampleCount at run time, so adding a
// photograph to the samples folder needs no change to them. Tests that write work below dir_,
// which the fixture empties before each test and removes after it.
const std::string kSamples = VKB_SAMPLES_DIR;

// The photographs among the samples, as -r finds them.
size_t SampleCount() {
    // Looks only at the top level and compares extensions with case, so a photograph in a
    // subfolder, or one ending in .JPG, would not be counted here.
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(kSamples)) {
        const std::string ext = e.path().extension().string();
        n += ext == ".jpg" || ext == ".tiff";
    }
    return n;
}

// Keeps the order of the lines, so element 0 is the first object korbu printed. A parse error
// leaves as an exception, which GoogleTest reports as a failure of the calling test.
std::vector<json> ParseLines(const std::string& out) {
    std::vector<json> objects;
    for (const std::string& line : Lines(out)) objects.push_back(json::parse(line));  // throws on invalid JSON or UTF-8
    return objects;
}

// The summary line, the last line of standard error.
std::string Summary(const std::string& err) {
    // Silence on standard error gives an empty string, since back() on an empty vector is
    // undefined; the caller's pattern then simply does not match.
    const auto lines = Lines(err);
    return lines.empty() ? std::string() : lines.back();
}

// Descends into subfolders and compares the end of the full path. The suffix ".htm" also matches
// "x.office.htm", so the two kinds of page must go to different folders if they are to be counted
// apart. A folder that does not exist throws.
size_t FilesIn(const std::string& folder, const std::string& suffix) {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.path().string().ends_with(suffix);
    return n;
}

class KorbuBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A run that was killed may have left a folder under the same process id; stale files
        // would upset the counts and the checks for emptiness.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~KorbuBatchTest() override { fs::remove_all(dir_); }

    // The process id keeps test processes running at the same time apart. Tests within one process
    // reuse the path one after another.
    const std::string dir_ = ::testing::TempDir() + "korbu-batch-" + std::to_string(::getpid());
};

TEST_F(KorbuBatchTest, JsonLinesHoldOneValidObjectPerFile) {
    const auto run = Korbu("--json -r " + kSamples);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> files = ParseLines(run.out);
    ASSERT_EQ(files.size(), SampleCount());
    // Whole pairs of digits only, so half a byte fails; an empty string passes.
    const std::regex lowercaseHex("^([0-9a-f]{2})*$");
    for (const json& file : files) {
        SCOPED_TRACE(file["path"].get<std::string>());
        EXPECT_EQ(file["result"]["code"], 0);
        EXPECT_EQ(file["result"]["message"], "ok");
        // As many entries as the text listing of the same file shows.
        const auto listed = Korbu(file["path"].get<std::string>());
        // The colon before the number and the line end after it make the match exact: ": 50
        // entries" is not found inside ": 150 entries".
        const std::string count = std::to_string(file["entries"].size()) + " entries\n";
        EXPECT_NE(listed.out.find(": " + count), std::string::npos) << listed.out.substr(0, 100);
        for (const json& entry : file["entries"]) {
            // Stops here on anything but a string, because get<std::string>() below would throw.
            ASSERT_TRUE(entry["raw"].is_string());
            EXPECT_TRUE(std::regex_match(entry["raw"].get<std::string>(), lowercaseHex)) << entry.dump();
            for (const char* key : {"directory", "tag", "name", "type", "count", "value"})
                EXPECT_TRUE(entry.contains(key)) << key;
        }
    }
    // Relies on korbu printing the folder's files in name order, with Canon_40D.jpg first.
    const json& canon = files[0];
    EXPECT_EQ(canon["path"], kSamples + "/Canon_40D.jpg");
    EXPECT_EQ(canon["entries"][0], json::parse(R"({"directory":{"name":"Tiff","id":0},"tag":271,"name":"Make",
        "type":{"name":"ASCII","code":2},"count":6,"value":"Canon","raw":"43616e6f6e00"})"));
}

TEST_F(KorbuBatchTest, BytesThatAreNotUtf8LeaveTheJsonValid) {
    using namespace vkbtest;
    TiffBuilder tiff(Order::kBig);
    // 0xFF occurs nowhere in UTF-8, and 0xC3 opens a two-byte sequence that 'b' cannot complete,
    // so the value holds two different kinds of invalid byte.
    tiff.Ifd0().AsciiRaw(0x010E, {'a', 0xFF, 0xC3, 'b', 0}).Ascii(0x010F, "Maker");
    const std::string path = dir_ + "/bad\xFF" "name.tif";
    {
        const Bytes bytes = tiff.Build();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // korbu opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // The file is read although the library takes paths as UTF-16.
    const auto run = Korbu("--json '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> files = ParseLines(run.out);
    ASSERT_EQ(files.size(), 1u);
    const json& entry = files[0]["entries"][0];
    EXPECT_EQ(entry["raw"], "61ffc36200");
    // EF BF BD is U+FFFD, the replacement character, in UTF-8. The readable value may lose bytes
    // because raw, checked above, still has all five, the final NUL included.
    EXPECT_NE(entry["value"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos) << entry.dump();
    // The path is kept as it is, beside its readable form.
    std::string hex;
    // Unsigned, so that 0xFF prints as "ff"; a negative char would be widened to int and print as
    // eight digits.
    for (const unsigned char c : path) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    EXPECT_EQ(files[0]["path_hex"], hex);
    EXPECT_NE(files[0]["path"].get<std::string>().find("bad\xEF\xBF\xBDname.tif"), std::string::npos);
}

TEST_F(KorbuBatchTest, EveryOutputOfTheSamplesInOneRun) {
    const std::string out = dir_ + "/out";
    // Each kind of output gets a folder of its own, so that FilesIn can count by suffix without
    // one kind adding to another.
    const auto run = Korbu("-r --json --thumbnail " + out + "/t --csv " + out + "/c --html " + out + "/h --office " +
                           out + "/o " + kSamples);
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t samples = SampleCount();
    EXPECT_EQ(ParseLines(run.out).size(), samples);
    EXPECT_EQ(FilesIn(out + "/c", ".csv"), samples);
    EXPECT_EQ(FilesIn(out + "/h", ".htm"), samples);
    EXPECT_EQ(FilesIn(out + "/o", ".office.htm"), samples);

    std::smatch m;
    const std::string summary = Summary(run.err);
    // The match results point into the summary string, which is why it is a named variable that
    // outlives them. The assertion guards the conversions below, which need the three captured
    // numbers.
    ASSERT_TRUE(std::regex_match(summary, m,
                                 std::regex(R"(korbu: (\d+) files read, 0 failed, (\d+) skipped, \d+ entries, )"
                                            R"([0-9.]+ s, (\d+) without thumbnail)")))
        << summary;
    EXPECT_EQ(std::stoul(m[1]), samples);
    EXPECT_EQ(std::stoul(m[2]), 1u);  // the samples' README
    // Each sample must be accounted for once: a JPEG thumbnail, a TIFF thumbnail, or a place in
    // the summary's count of files without one.
    EXPECT_EQ(FilesIn(out + "/t", ".thumbnail.jpg") + FilesIn(out + "/t", ".thumbnail.tif") + std::stoul(m[3]),
              samples);
    // Without this, the sum above would also hold if no thumbnail had been written and all samples
    // were counted as lacking one.
    EXPECT_GT(FilesIn(out + "/t", ".thumbnail.jpg"), 0u);
}

TEST_F(KorbuBatchTest, BrokenFilesAmongGoodOnesFailAloneAndAreCounted) {
    fs::copy_file(kSamples + "/Canon_40D.jpg", dir_ + "/good.jpg");
    const std::string photo = Slurp(kSamples + "/Nikon_D70.jpg");
    // Twenty bytes keep the start of a JPEG file but none of its picture, unlike text.jpg, which
    // is wrong from the first byte, and empty.jpg, which has no bytes.
    std::ofstream(dir_ + "/cut.jpg", std::ios::binary) << photo.substr(0, 20);
    std::ofstream(dir_ + "/text.jpg") << "not a photograph\n";
    std::ofstream(dir_ + "/empty.jpg");
    std::ofstream(dir_ + "/notes.txt") << "skipped by name\n";

    // The outcome must not depend on the form of listing; the empty string stands for the plain
    // one.
    for (const char* listing : {"--json", "", "--raw"}) {
        SCOPED_TRACE(listing);
        const auto run = Korbu(std::string(listing) + " -r " + dir_);
        EXPECT_EQ(run.status, 1) << run.err;
        // The 50 entries are those of good.jpg alone, so failed files add nothing. The pattern
        // also fixes the singular "1 file".
        EXPECT_TRUE(std::regex_match(Summary(run.err),
                                     std::regex(R"(korbu: 1 file read, 3 failed, 1 skipped, 50 entries, [0-9.]+ s)")))
            << run.err;
        for (const char* name : {"cut.jpg", "text.jpg", "empty.jpg"})
            EXPECT_NE(run.err.find(dir_ + "/" + name + ": "), std::string::npos) << name;
        if (std::string(listing) == "--json") {
            const std::vector<json> files = ParseLines(run.out);
            ASSERT_EQ(files.size(), 4u);  // cut, empty, good, text: every file tried
            for (const json& file : files) {
                const bool good = file["path"] == dir_ + "/good.jpg";
                // Compares two truths, so a broken file reported with code 0 fails just as a good
                // one with an error code does.
                EXPECT_EQ(file["result"]["code"] == 0, good) << file.dump();
                EXPECT_EQ(file["entries"].empty(), !good);
            }
        }
    }
}

TEST_F(KorbuBatchTest, ExitStatusByOutcome) {
    struct Row {
        std::string args;
        int status;
        std::string err;  // found in standard error
    };
    // Status 0 means that all went well, 1 that a file or folder could not be handled, and 2 that
    // the command line itself was refused. The last row shows that one missing file gives 1 even
    // beside a good one.
    const Row rows[] = {
        {kSamples + "/Canon_40D.jpg " + kSamples + "/Nikon_D70.jpg", 0, "korbu: 2 files read, 0 failed"},
        {kSamples, 1, "is a folder; give -r"},
        {dir_ + "/missing.jpg", 1, "missing.jpg: cannot be opened: No such file or directory"},
        {"--json --raw " + kSamples, 2, "cannot be combined"},
        {"--bogus", 2, "unknown option '--bogus'"},
        {"-q " + kSamples + "/Canon_40D.jpg " + dir_ + "/missing.jpg", 1, "missing.jpg: cannot be opened"},
    };
    for (const Row& row : rows) {
        const auto run = Korbu(row.args);
        EXPECT_EQ(run.status, row.status) << row.args << "\n" << run.err;
        EXPECT_NE(run.err.find(row.err), std::string::npos) << row.args << "\n" << run.err;
    }
    // Quiet: the failure, nothing else.
    EXPECT_EQ(Lines(Korbu(rows[5].args).err).size(), 1u);
}

TEST_F(KorbuBatchTest, CsvOnStandardOutputIsTheLibrarysReport) {
    const std::string a = kSamples + "/Canon_40D.jpg", b = kSamples + "/Picoawards.tiff";
    const auto files = Korbu("--csv " + dir_ + " --encoding utf-8 " + a + " " + b);
    ASSERT_EQ(files.status, 0) << files.err;
    fs::create_directories(dir_ + "/tmp");
    // Points temporary files at an empty folder of the test's own, where a leftover would be seen.
    const auto stdoutRun = Korbu("--csv - " + a + " " + b, "TMPDIR=" + dir_ + "/tmp");
    ASSERT_EQ(stdoutRun.status, 0) << stdoutRun.err;
    // The reports follow each other in the order of the arguments, with nothing between them.
    EXPECT_EQ(stdoutRun.out, Slurp(dir_ + "/Canon_40D.jpg.csv") + Slurp(dir_ + "/Picoawards.tiff.csv"));
    EXPECT_TRUE(stdoutRun.out.starts_with("\"File Name\",\"Canon_40D.jpg\"\r\n"));
    // The files made on the way are gone.
    EXPECT_TRUE(fs::is_empty(dir_ + "/tmp"));
}

TEST_F(KorbuBatchTest, TwoFilesOfOneNameNeverOverwriteEachOther) {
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
    // The camera's name tells which file won: a/x.jpg is the Canon picture and b/x.jpg the Nikon
    // one.
    EXPECT_NE(Slurp(dir_ + "/flat/x.jpg.csv").find("Canon EOS 40D"), std::string::npos);
    EXPECT_NE(Slurp(dir_ + "/flat/x.jpg.thumbnail.jpg").size(), 0u);

    // Found in a folder, each keeps its place below it.
    const auto walked = Korbu("-r --csv " + dir_ + "/tree " + dir_ + "/in");
    EXPECT_EQ(walked.status, 0) << walked.err;
    // The path below the folder given to -r is repeated in the output: in/a/x.jpg becomes
    // tree/a/x.jpg.csv.
    EXPECT_NE(Slurp(dir_ + "/tree/a/x.jpg.csv").find("Canon EOS 40D"), std::string::npos);
    EXPECT_NE(Slurp(dir_ + "/tree/b/x.jpg.csv").find("NIKON"), std::string::npos);
}

TEST_F(KorbuBatchTest, OneFilesThumbnailGoesWhereItIsTold) {
    const auto written = Korbu("--thumbnail " + dir_ + "/mine.jpg " + kSamples + "/Canon_40D.jpg");
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_NE(written.err.find("thumbnail written to " + dir_ + "/mine.jpg"), std::string::npos) << written.err;
    // FF D8 is the marker that opens a JPEG file.
    EXPECT_EQ(Slurp(dir_ + "/mine.jpg").substr(0, 2), "\xFF\xD8");

    // The target exists as a folder here, whereas mine.jpg above was a new file name. The last
    // check also needs it, since is_empty throws on a missing path.
    fs::create_directories(dir_ + "/none");
    const auto none = Korbu("--thumbnail " + dir_ + "/none " + kSamples + "/Jobagent.tiff");
    // Lacking a thumbnail is no failure: the status stays 0 and only a message tells of it.
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.err.find("Jobagent.tiff: has no thumbnail; none written"), std::string::npos) << none.err;
    EXPECT_TRUE(fs::is_empty(dir_ + "/none"));
}

}  // namespace

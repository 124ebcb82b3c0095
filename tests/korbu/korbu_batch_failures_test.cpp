// korbu over files that fail: broken files among good ones fail alone and are
// counted (in JSON Lines too: korbu_json_test), and the exit status tells
// what happened.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "korbu_run.h"

using korbutest::Korbu;
using korbutest::Lines;

namespace {

const std::string kSamples = VKB_SAMPLES_DIR;

class KorbuBatchFailures : public ::testing::Test {
protected:
    // folder_ must stay declared before dir_, since members are initialised in that order and dir_
    // is bound to what folder_ returns. gtest builds a new fixture for each TEST_F, so the two
    // tests do not share a TempFolder.
    const korbutest::TempFolder folder_;
    const std::string& dir_ = folder_.path();
};

TEST_F(KorbuBatchFailures, BrokenFilesAmongGoodOnesFailAloneAndAreCounted) {
    korbutest::WriteBrokenBatch(dir_);

    // One batch is run under three listings, because the counts, the messages and the status must
    // not depend on what goes to standard output.
    for (const std::string listing : {"", "--raw", "--json"}) {
        SCOPED_TRACE(listing);
        const auto run = Korbu(listing + " -r " + dir_);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::optional<korbutest::Summary> summary = korbutest::ReadSummary(run.err);
        // Ends the test when no summary is found, as the lines below dereference the optional.
        ASSERT_TRUE(summary) << run.err;
        EXPECT_EQ(summary->read, 1u);
        EXPECT_EQ(summary->failed, 3u);
        EXPECT_EQ(summary->skipped, 1u);
        EXPECT_EQ(summary->entries, 68u);  // 50 of Exif, 18 of its colour profile
        EXPECT_EQ(summary->withoutThumbnail, 0u);
        // The search takes in the full path and the colon after it, so a name merely mentioned
        // elsewhere does not pass.
        for (const char* name : {"cut.jpg", "text.jpg", "empty.jpg"})
            EXPECT_NE(run.err.find(dir_ + "/" + name + ": "), std::string::npos) << name;
    }
}

TEST_F(KorbuBatchFailures, ExitStatusByOutcome) {
    struct Row {
        std::string args;
        int status;
        std::string err;  // found in standard error
    };
    // Status 0 goes with files that were all read, 1 with a file or folder that could not be, 2
    // with a command line that is refused. The check after the loop takes the quiet row as
    // rows[5], so new rows belong after it.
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

// The summary line is read strictly: a line of another form is not taken
// for one, so that the counts above cannot pass by accident.
TEST(KorbuSummaryLine, IsReadBackOnlyInItsOwnForm) {
    // Rows that expect no summary leave out the counts, which are then zero and not compared. The
    // rows pin down the form: other lines may come before the summary but not after it, the noun
    // agrees with the number (1 file, 12 files), and the thumbnail clause precedes the Exif one.
    struct Row {
        const char* err;
        bool summary;
        uint64_t read, failed, skipped, entries, withoutThumbnail, withoutExif;
    } rows[] = {
        {"korbu: 1 file read, 3 failed, 1 skipped, 50 entries, 0.01 s\n", true, 1, 3, 1, 50, 0, 0},
        {"x: noted\nkorbu: 12 files read, 0 failed, 2 skipped, 600 entries, 1.25 s, 4 without thumbnail\n",
         true, 12, 0, 2, 600, 4, 0},
        {"korbu: 2 files read, 0 failed, 0 skipped, 9 entries, 0.01 s, 1 without thumbnail, 3 without Exif\n",
         true, 2, 0, 0, 9, 1, 3},
        {"korbu: 2 files read, 0 failed, 0 skipped, 9 entries, 0.01 s, 3 without Exif\n", true, 2, 0, 0, 9, 0,
         3},
        {"korbu: 2 files read, 0 failed, 0 skipped, 9 entries, 0.01 s, 3 without Exif, 1 without thumbnail\n",
         false},
        {"korbu: 2 file read, 0 failed, 0 skipped, 9 entries, 0.01 s\n", false},
        {"korbu: 1 files read, 0 failed, 0 skipped, 9 entries, 0.01 s\n", false},
        {"korbu: 1 file read, 0 failed, 0 skipped, 9 entries\n", false},
        {"korbu: 1 file read, x failed, 0 skipped, 9 entries, 0.01 s\n", false},
        {"korbu: 1 file read, 0 failed, 0 skipped, 9 entries, 0.01 s, 1 without\n", false},
        {"korbu: 1 file read, 0 failed, 0 skipped, 9 entries, 0.01 s\nkorbu: later\n", false},
        {"", false},
    };
    for (const Row& row : rows) {
        const std::optional<korbutest::Summary> s = korbutest::ReadSummary(row.err);
        // Past this check an empty result can only belong to a row that expects none, so it is
        // skipped before the dereferences below.
        ASSERT_EQ(s.has_value(), row.summary) << row.err;
        if (!s) continue;
        EXPECT_EQ(s->read, row.read);
        EXPECT_EQ(s->failed, row.failed);
        EXPECT_EQ(s->skipped, row.skipped);
        EXPECT_EQ(s->entries, row.entries);
        // A clause missing from the line reads as 0: "3 without Exif" alone gives 0 here and 3 in
        // the next check.
        EXPECT_EQ(s->withoutThumbnail, row.withoutThumbnail);
        EXPECT_EQ(s->withoutExif, row.withoutExif);
    }
}

}  // namespace

// The files a run reads: named arguments as given, folders walked in name
// order with -r, names that are not photographs skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "batch/batch_walk.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs korbu::WalkArguments over a small folder tree and checks what it reports through its three
// callbacks: files to read, paths skipped and problems met. Walk gathers the reports in one
// Walked, each list in the order of the calls, so comparing whole vectors checks the order as well
// as the contents. BatchWalkTest builds the tree afresh for each test. The last two tests need no
// tree and ask HasPhotoExtension and IsBatch directly.
struct Walked {
    std::vector<std::pair<std::string, std::string>> files;  // path, relative
    std::vector<std::string> skipped;
    std::vector<std::string> problems;
};

Walked Walk(const std::vector<std::string>& arguments, bool recursive) {
    Walked walked;
    // The callbacks hold a reference to the local result, so they must all have run by the time
    // WalkArguments returns.
    korbu::WalkArguments(arguments, recursive,
                         {[&](const korbu::FoundFile& f) { walked.files.emplace_back(f.path, f.relative); },
                          [&](const std::string& path) { walked.skipped.push_back(path); },
                          [&](const std::string& path, const std::string& message) {
                              walked.problems.push_back(path + ": " + message);
                          }});
    return walked;
}

class BatchWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ + "/sub/deeper");
        // Created out of name order and with extensions in mixed case, so that a sorted result is
        // the walk's own doing.
        for (const char* name :
             {"zz.jpe", "b.JPG", "a.txt", "sub/d.jpeg", "sub/c.tiff", "sub/deeper/e.Tif", "noext"})
            std::ofstream(root_ + "/" + name) << "x";
        // The target holds photographs, so following the link would list them a second time.
        fs::create_directory_symlink(root_ + "/sub", root_ + "/link");
        // Its name passes for a photograph; only its file type can get it skipped.
        ASSERT_EQ(::mkfifo((root_ + "/pipe.jpg").c_str(), 0600), 0);
    }
    const korbutest::TempFolder folder_;
    // Refers into folder_, which therefore has to be declared first.
    const std::string& root_ = folder_.path();
};

TEST_F(BatchWalkTest, WalksFoldersInNameOrderAndSkipsTheRest) {
    const Walked walked = Walk({root_}, true);
    // A folder's contents come at the place of its own name, so all of sub stands between b.JPG
    // and zz.jpe. The second string is the path below the folder given.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {root_ + "/b.JPG", "b.JPG"},           {root_ + "/sub/c.tiff", "sub/c.tiff"},
        {root_ + "/sub/d.jpeg", "sub/d.jpeg"}, {root_ + "/sub/deeper/e.Tif", "sub/deeper/e.Tif"},
        {root_ + "/zz.jpe", "zz.jpe"},
    };
    EXPECT_EQ(walked.files, expected);
    // Not photographs by name, a FIFO that would block, a link that could
    // lead round in circles.
    EXPECT_EQ(walked.skipped, (std::vector<std::string>{root_ + "/a.txt", root_ + "/link", root_ + "/noext",
                                                        root_ + "/pipe.jpg"}));
    EXPECT_TRUE(walked.problems.empty());
}

TEST_F(BatchWalkTest, NamedFilesAreAlwaysTriedAndFoldersNeedRecursion) {
    const Walked walked = Walk({root_ + "/a.txt", root_ + "/missing.jpg", root_}, false);
    // Neither the extension nor the existence of a named file is checked by the walk, and its
    // relative path is the bare file name. The folder adds no files, only the problem below.
    EXPECT_EQ(walked.files, (std::vector<std::pair<std::string, std::string>>{
                                {root_ + "/a.txt", "a.txt"}, {root_ + "/missing.jpg", "missing.jpg"}}));
    ASSERT_EQ(walked.problems.size(), 1u);
    EXPECT_NE(walked.problems[0].find("is a folder; give -r"), std::string::npos) << walked.problems[0];
}

TEST_F(BatchWalkTest, AFolderThatCannotBeReadIsAProblemNotTheEnd) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    fs::permissions(root_ + "/sub", fs::perms::none);
    const Walked walked = Walk({root_}, true);
    // Restored before the assertions, since an ASSERT that fails leaves the test at once and the
    // folder would stay unreadable.
    fs::permissions(root_ + "/sub", fs::perms::owner_all);
    ASSERT_EQ(walked.problems.size(), 1u);
    EXPECT_NE(walked.problems[0].find(root_ + "/sub: cannot be read"), std::string::npos);
    // Finding zz.jpe, which sorts after sub, shows that the walk went on past the problem.
    EXPECT_EQ(walked.files.size(), 2u);  // b.JPG and zz.jpe
}

TEST(BatchWalk, PhotoExtensionsInAnyCase) {
    struct Row {
        const char* name;
        bool photo;
    };
    // Only the last extension counts, and as a whole: a.jpg.txt and a.tiffany both fail. A name
    // that is nothing but an extension, such as .jpg, fails too.
    const Row rows[] = {{"a.jpg", true},  {"a.JPEG", true},      {"a.Jpe", true},      {"a.jfif", true},
                        {"a.tif", true},  {"a.TIFF", true},      {"a.jpg.txt", false}, {"a.png", true},
                        {"a.HEIC", true}, {"a.hif", true},       {"a.avif", true},     {"a.WebP", true},
                        {"a.jxl", true},  {"a.CR3", true},       {"a.nrw", true},      {"a.rw2", true},
                        {"a.srw", true},  {"a.mp4", true},       {"a.png.xmp", false}, {"a.raw", false},
                        {"a.MOV", true},  {"a.M4v", true},       {"a.3gp", true},      {"a.3GP", true},
                        {"a.avi", false}, {"a.mp4.part", false}, {"a.3g2", false},     {"a.mkv", false},
                        {"jpg", false},   {".jpg", false},       {"a.", false},        {"a.tiffany", false}};
    for (const Row& row : rows) EXPECT_EQ(korbu::HasPhotoExtension(row.name), row.photo) << row.name;
}

TEST(BatchWalk, ABatchIsMoreThanOneArgumentOrAFolder) {
    EXPECT_FALSE(korbu::IsBatch({"one.jpg"}));
    EXPECT_TRUE(korbu::IsBatch({"one.jpg", "two.jpg"}));
    // A single argument that is a folder counts as a batch, which needs a look at the file system,
    // so this one must exist.
    EXPECT_TRUE(korbu::IsBatch({VKB_SAMPLES_DIR}));
}

}  // namespace

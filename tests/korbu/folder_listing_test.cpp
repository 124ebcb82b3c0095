// Folder listings read ahead of the walk by other threads: whoever reads a
// listing, the walk sees the same files, skipped names and problems in the
// same order as a walk that reads every folder itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_walk.h"
#include "batch/folder_listing.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

using korbu::FolderListing;
using korbu::FolderListingsAhead;

// Every visit of a walk, in order, as one line each.
std::vector<std::string> WalkLines(const std::string& root, FolderListingsAhead* ahead) {
    std::vector<std::string> lines;
    korbu::WalkArguments(
        {root}, true,
        {[&](const korbu::FoundFile& f) { lines.push_back("file " + f.path + " as " + f.relative); },
         [&](const std::string& path) { lines.push_back("skipped " + path); },
         [&](const std::string& path, const std::string& message) {
             lines.push_back("problem " + path + ": " + message);
         },
         ahead});
    return lines;
}

// Threads that read whatever listings are asked for until told to stop, as
// idle workers do.
class Readers {
public:
    Readers(FolderListingsAhead& ahead, int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, &ahead] {
                while (!stop_) {
                    if (ahead.ReadOne()) ++read_;
                }
            });
    }
    ~Readers() { Stop(); }
    // Stops them; how many listings they read.
    int Stop() {
        stop_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
        return read_;
    }

private:
    std::atomic<bool> stop_ = false;
    std::atomic<int> read_ = 0;
    std::vector<std::thread> threads_;
};

// A tree wider than the slots at one level, deeper than one at another,
// with empty folders, names that are not photographs, and a folder name
// that sorts between files.
class FolderTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 20; ++i) {
            const std::string folder = root_ + "/wide/f" + std::to_string(100 + i);
            fs::create_directories(folder);
            for (const char* name : {"a.jpg", "b.tif", "notes.txt"})
                std::ofstream(folder + "/" + name) << "x";
            std::ofstream(folder + "/only-" + std::to_string(100 + i) + ".jpg") << "x";
        }
        fs::create_directories(root_ + "/deep/one/two/three/four");
        std::ofstream(root_ + "/deep/one/two/three/four/last.jpeg") << "x";
        std::ofstream(root_ + "/deep/one/first.jpg") << "x";
        fs::create_directories(root_ + "/empty/also-empty");
        std::ofstream(root_ + "/m.jpg") << "x";
        std::ofstream(root_ + "/z.jpg") << "x";
    }
    const korbutest::TempFolder folder_;
    const std::string& root_ = folder_.path();
};

TEST_F(FolderTree, AWalkWithListingsReadAheadSeesWhatAPlainWalkSees) {
    const std::vector<std::string> plain = WalkLines(root_, nullptr);
    ASSERT_EQ(plain.size(), 20u * 4 + 4);

    // Nobody reads ahead: the walk reads every listing it asked for itself.
    {
        FolderListingsAhead ahead;
        EXPECT_EQ(WalkLines(root_, &ahead), plain);
    }
    // Others read them, and the walk takes what they read or waits for it.
    for (int round = 0; round < 20; ++round) {
        FolderListingsAhead ahead;
        Readers readers(ahead, 3);
        EXPECT_EQ(WalkLines(root_, &ahead), plain) << "round " << round;
        readers.Stop();
    }
}

TEST_F(FolderTree, ListingsAskedForAreReadOnceByOneThread) {
    FolderListingsAhead ahead;
    std::vector<std::string> folders;
    for (int i = 0; i < 20; ++i) folders.push_back(root_ + "/wide/f" + std::to_string(100 + i));

    size_t asked = 0;
    while (asked < folders.size() && ahead.Ask(folders[asked])) ++asked;
    EXPECT_EQ(asked, FolderListingsAhead::kSlots);
    EXPECT_FALSE(ahead.HasRoom());

    Readers readers(ahead, 4);
    for (size_t i = 0; i < folders.size(); ++i) {
        const FolderListing listing = ahead.Take(folders[i]);
        // Its own listing, whichever slot and thread it went through.
        ASSERT_EQ(listing.entries.size(), 4u) << folders[i];
        EXPECT_EQ(listing.entries[0].name, "a.jpg");
        EXPECT_EQ(listing.entries[1].name, "b.tif");
        EXPECT_EQ(listing.entries[2].name, "notes.txt");
        EXPECT_EQ(listing.entries[3].name, "only-" + std::to_string(100 + i) + ".jpg");
        if (asked < folders.size() && ahead.Ask(folders[asked])) ++asked;
    }
    EXPECT_TRUE(ahead.HasRoom());
    // Each folder asked for was read by a reader or by the walk, not both;
    // at most every one of them by the readers.
    EXPECT_LE(readers.Stop(), static_cast<int>(folders.size()));
    EXPECT_FALSE(ahead.ReadOne());
}

TEST(FolderListing, AFolderThatCannotBeOpenedSaysWhyWhoeverReadsIt) {
    const korbutest::TempFolder folder;
    const std::string missing = folder.path() + "/gone";
    EXPECT_EQ(korbu::ListFolder(missing).openError, ENOENT);

    FolderListingsAhead ahead;
    ASSERT_TRUE(ahead.Ask(missing));
    ASSERT_TRUE(ahead.ReadOne());
    const FolderListing listing = ahead.Take(missing);
    EXPECT_EQ(listing.openError, ENOENT);
    EXPECT_TRUE(listing.entries.empty());

    // A folder never asked for is read by Take itself.
    fs::create_directory(folder.path() + "/here");
    std::ofstream(folder.path() + "/here/b.jpg") << "x";
    std::ofstream(folder.path() + "/here/a.jpg") << "x";
    const FolderListing here = ahead.Take(folder.path() + "/here");
    ASSERT_EQ(here.entries.size(), 2u);
    EXPECT_EQ(here.entries[0].name, "a.jpg");
}

}  // namespace

// Bare names are looked for beside the library, beside the program, in the
// current folder, then in the data folder; a path stands for itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/module_search.h"
#include "tiff_builder.h"

namespace {

namespace fs = std::filesystem;

// Restores the current folder when a test that changed it ends.
class CurrentFolderGuard {
public:
    CurrentFolderGuard() : saved_(fs::current_path()) {}
    ~CurrentFolderGuard() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

TEST(ModuleSearch, APathStandsForItself) {
    EXPECT_EQ(vkb::SearchCandidates("/no/such/vkb4enu.dll"),
              std::vector<std::string>{"/no/such/vkb4enu.dll"});
    EXPECT_EQ(vkb::SearchCandidates("./vkb4enu.dll"), std::vector<std::string>{"./vkb4enu.dll"});
    EXPECT_FALSE(vkb::FindModuleFile("/no/such/vkb4enu.dll"));
    EXPECT_TRUE(vkb::SearchCandidates("").empty());
    EXPECT_FALSE(vkb::FindModuleFile(""));
}

TEST(ModuleSearch, BareNamesFollowTheSearchOrder) {
    CurrentFolderGuard guard;
    const fs::path folder = fs::path(vkbtest::WriteTempFile("only_here.dat", {1})).parent_path();
    fs::current_path(folder);
    // The test is linked statically, so "beside the library" is beside the
    // test program, which is the build's bin folder.
    const std::string bin = fs::canonical(VKB_BIN_DIR).string();
    const std::vector<std::string> expected = {bin + "/x.dll", bin + "/x.dll",
                                               fs::canonical(folder).string() + "/x.dll",
                                               std::string(VKB_DATA_DIR) + "/x.dll"};
    EXPECT_EQ(vkb::SearchCandidates("x.dll"), expected);

    EXPECT_EQ(vkb::FindModuleFile("vkb4enu.dll"), bin + "/vkb4enu.dll")
        << "the bin folder comes before the current folder";
    EXPECT_EQ(vkb::FindModuleFile("only_here.dat"), fs::canonical(folder).string() + "/only_here.dat");
    EXPECT_FALSE(vkb::FindModuleFile("nowhere.dll"));
}

TEST(ModuleSearch, FoldersAreNotFiles) {
    CurrentFolderGuard guard;
    const fs::path folder = fs::path(vkbtest::WriteTempFile("a.dat", {1})).parent_path();
    fs::create_directories(folder / "vkb4xxx.dll");
    fs::current_path(folder);
    EXPECT_FALSE(vkb::FindModuleFile("vkb4xxx.dll"));
}

}  // namespace

// Bare names are looked for beside the library, beside the program, then in
// the data folders, never in the current folder; a path stands for itself.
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
                                               std::string(VKB_DATA_DIR) + "/x.dll"};
    EXPECT_EQ(vkb::SearchCandidates("x.dll"), expected);

    EXPECT_EQ(vkb::FindModuleFile("vkb4enu.dll"), bin + "/vkb4enu.dll");
    EXPECT_FALSE(vkb::FindModuleFile("only_here.dat")) << "a file in the current folder is not found";
    EXPECT_FALSE(vkb::FindModuleFile("nowhere.dll"));
}

// An installed tree: the library in <prefix>/lib, or in a multiarch
// <prefix>/lib/x86_64-linux-gnu, finds <prefix>/share/vkbcore; the folder
// the build was configured for comes last, once.
TEST(ModuleSearch, DataFoldersOfAnInstalledTree) {
    const fs::path prefix = fs::canonical(vkbtest::NewTempFolder("prefix"));
    fs::create_directories(prefix / "lib/x86_64-linux-gnu");
    fs::create_directories(prefix / "share/vkbcore");
    const std::string data = (prefix / "share/vkbcore").string();
    const struct {
        std::string libraryFolder;
        std::vector<std::string> folders;
    } cases[] = {
        {(prefix / "lib").string(), {data, VKB_DATA_DIR}},
        {(prefix / "lib/x86_64-linux-gnu").string(), {data, VKB_DATA_DIR}},
        {prefix.string(), {VKB_DATA_DIR}},
        {"", {VKB_DATA_DIR}},
    };
    for (const auto& c : cases) EXPECT_EQ(vkb::DataFolders(c.libraryFolder), c.folders) << c.libraryFolder;
}

TEST(ModuleSearch, FoldersAreNotFiles) {
    CurrentFolderGuard guard;
    const fs::path folder = fs::path(vkbtest::WriteTempFile("a.dat", {1})).parent_path();
    fs::create_directories(folder / "vkb4xxx.dll");
    fs::current_path(folder);
    EXPECT_FALSE(vkb::FindModuleFile("vkb4xxx.dll"));
}

}  // namespace

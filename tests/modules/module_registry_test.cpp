// The process's modules: one read-only copy per module file, shared by every
// holder, freed with the last one, and loaded afresh when the file changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "module_fixtures.h"
#include "platform/module_registry.h"
#include "tiff_builder.h"

namespace {

using vkb::LanguageModule;
using vkb::ModuleRegistry;

std::string EnglishModulePath() {
    return std::string(VKB_BIN_DIR) + "/vkb4enu.dll";
}

TEST(ModuleRegistry, OneCopyForEveryWayOfNamingTheFile) {
    ModuleRegistry registry;
    const std::string path = vkbtest::WriteTempFile("named.dll", vkbtest::TestModuleBytes());
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string link = folder + "/link.dll";
    // symlink fails when the name is already taken, so the folder must not hold a link.dll yet.
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);

    // Held to the end of the test, so the later loads are compared with a live copy and LiveCount
    // still finds it.
    const auto first = registry.Load(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Find(1), "one");
    EXPECT_EQ(registry.Load(path), first);
    EXPECT_EQ(registry.Load(folder + "/./named.dll"), first) << "the same file by another path";
    EXPECT_EQ(registry.Load(link), first) << "a link leads to the same file";
    // The returned pointer is a temporary that dies with this statement, which frees the English
    // module before the count below.
    EXPECT_NE(registry.Load(EnglishModulePath()), first) << "another file, another module";
    EXPECT_EQ(registry.LiveCount(), 1u) << "the English module had no holder left";
}

TEST(ModuleRegistry, TheLastHolderFreesTheModule) {
    ModuleRegistry registry;
    const std::string path = vkbtest::WriteTempFile("freed.dll", vkbtest::TestModuleBytes());
    // A weak pointer watches the module without counting as a holder, so it cannot keep it alive
    // itself.
    std::weak_ptr<const LanguageModule> watched;
    {
        auto a = registry.Load(path);
        auto b = registry.Load(path);
        ASSERT_NE(a, nullptr);
        watched = a;
        a.reset();
        EXPECT_FALSE(watched.expired()) << "b still holds it";
        EXPECT_EQ(registry.LiveCount(), 1u);
    }
    // Both a and b are gone once the inner block ends, so the module must be freed although the
    // registry itself still exists.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(registry.LiveCount(), 0u);
    EXPECT_NE(registry.Load(path), nullptr) << "loaded again once freed";
}

TEST(ModuleRegistry, AFileWrittenSinceIsLoadedAfresh) {
    ModuleRegistry registry;
    const std::string path = vkbtest::WriteTempFile("rewritten.dll", vkbtest::TestModuleBytes());
    const auto before = registry.Load(path);
    ASSERT_NE(before, nullptr);

    // The same file (same inode) with the English module's bytes.
    vkbtest::WriteTempFile("rewritten.dll", vkbtest::ReadFileBytes(EnglishModulePath()));
    // The old copy is still held here, so a registry that matched by path or inode alone would
    // hand it out again.
    const auto after = registry.Load(path);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->Find(0x010F), "Make");
    EXPECT_EQ(before->Find(1), "one") << "the old holder keeps the old copy";
    // With two copies of one path alive, the registry must answer with the newer.
    EXPECT_EQ(registry.Load(path), after);
}

TEST(ModuleRegistry, RefusedFilesAreNotHeld) {
    ModuleRegistry registry;
    std::vector<uint8_t> cut = vkbtest::TestModuleBytes();
    cut.pop_back();
    EXPECT_EQ(registry.Load(vkbtest::WriteTempFile("cut.dll", cut)), nullptr);
    EXPECT_EQ(registry.Load("/nonexistent/vkb4enu.dll"), nullptr);
    EXPECT_EQ(registry.Load(vkbtest::TempFolder()), nullptr) << "a folder";
    // A refused load must not leave an entry that counts as live.
    EXPECT_EQ(registry.LiveCount(), 0u);
}

TEST(ModuleRegistry, ThreadsLoadingAtOnceGetOneCopy) {
    ModuleRegistry registry;
    const std::string path = vkbtest::WriteTempFile("raced.dll", vkbtest::TestModuleBytes());
    constexpr int kThreads = 8;
    // Sized before the threads start, so each one writes its own element and the vector never
    // reallocates under them.
    std::vector<std::shared_ptr<const LanguageModule>> loaded(kThreads);
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop changes i while the threads run. The
    // registry and path are shared by reference and outlive the joins.
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&, i] { loaded[i] = registry.Load(path); });
    for (auto& t : threads) t.join();
    // Checked first, since eight null pointers would also compare equal.
    ASSERT_NE(loaded[0], nullptr);
    for (const auto& module : loaded) EXPECT_EQ(module, loaded[0]);
    EXPECT_EQ(registry.LiveCount(), 1u);
}

}  // namespace

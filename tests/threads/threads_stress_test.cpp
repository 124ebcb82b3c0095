// Many threads at once, each with a context of its own (one of them on the
// default context), each over the samples in an order of its own: every
// answer and every byte written is what a single thread gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sample_paths.h"
#include "tiff_builder.h"
#include "transcript.h"

namespace {

using vkbtest::Caller;
using vkbtest::Transcript;

constexpr int kThreads = 8;
constexpr int kRounds = 3;
const char* const kModules[] = {"vkb4enu.dll", "vkb4jpn.dll"};

using Key = std::pair<std::string, std::string>;  // module, photo

struct FileRun {
    Key key;
    std::string transcript;
};

// Where two records first part, for a message that does not print kilobytes.
std::string FirstDifference(const std::string& got, const std::string& expected) {
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const size_t offset = static_cast<size_t>(at.first - got.begin());
    const size_t from = offset < 40 ? 0 : offset - 40;
    return "at byte " + std::to_string(offset) + " of " + std::to_string(expected.size()) + ": got \"" +
           got.substr(from, 80) + "\", expected \"" + expected.substr(from, 80) + "\"";
}

TEST(ThreadsStress, EveryThreadGetsWhatOneThreadGets) {
    const std::vector<std::string> photos = vkbtest::SamplePaths();
    ASSERT_FALSE(photos.empty());
    const std::string base = vkbtest::TempFolder();

    // One thread, one context, every module and photo in order.
    std::map<Key, std::string> expected;
    {
        VkbContext* context = vkbContextCreate();
        ASSERT_NE(context, nullptr);
        for (const char* module : kModules)
            for (const std::string& photo : photos)
                expected[{module, photo}] = Transcript(Caller(context), module, photo, base + "/single");
        vkbContextDestroy(context);
    }

    std::vector<std::vector<FileRun>> runs(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Thread 0 uses the default context: the exports may run beside
            // calls on other contexts.
            VkbContext* context = t == 0 ? nullptr : vkbContextCreate();
            if (t != 0 && context == nullptr) return;
            const Caller caller(context);
            const char* module = kModules[t % 2];
            const std::string folder = base + "/thread" + std::to_string(t);
            std::mt19937 shuffle(static_cast<unsigned>(t + 1));
            std::vector<std::string> order = photos;
            for (int round = 0; round < kRounds; ++round) {
                std::shuffle(order.begin(), order.end(), shuffle);
                for (const std::string& photo : order)
                    runs[t].push_back({{module, photo}, Transcript(caller, module, photo, folder)});
            }
            vkbContextDestroy(context);
        });
    }
    for (auto& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(runs[t].size(), photos.size() * kRounds) << "thread " << t << " had no context";
        for (const FileRun& run : runs[t]) {
            const std::string& want = expected.at(run.key);
            EXPECT_TRUE(run.transcript == want)
                << "thread " << t << ", " << run.key.first << ", " << run.key.second << ": "
                << FirstDifference(run.transcript, want);
        }
    }
}

}  // namespace

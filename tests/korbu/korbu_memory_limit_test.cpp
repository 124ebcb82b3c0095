// korbu -j 8 under an address-space limit (ulimit -v) a few times the one
// -j 1 needs: a worker that runs out of memory, or a thread that cannot be
// started, leaves its file to the others or to the writer, and the run
// writes what -j 1 writes. Before, such a run stopped at its first failed
// allocation ("out of memory; the run was stopped", status 2).
//
// A sanitizer's runtime reserves far more address space than any such
// limit, so the korbu run here is an unsanitized one: this build's, or the
// release build's (make) beside a sanitizer build; without one the test is
// skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "korbu_run.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// An unsanitized korbu, or empty.
std::string PlainKorbu() {
    if (!kSanitized) return VKB_KORBU;
    return fs::exists(VKB_RELEASE_KORBU) ? VKB_RELEASE_KORBU : "";
}

// korbu `arguments` under `limit` KiB of address space (ulimit -v's word):
// its output and status.
korbutest::Run Limited(const std::string& korbu, const std::string& limit, const std::string& arguments) {
    const korbutest::TempFolder outputs;
    const std::string out = outputs.path() + "/out", err = outputs.path() + "/err";
    const std::string command =
        "ulimit -v " + limit + "; " + korbu + " " + arguments + " >" + out + " 2>" + err + " </dev/null";
    korbutest::Run run;
    const int status = std::system(("/bin/sh -c '" + command + "'").c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = korbutest::Slurp(out);
    run.err = korbutest::Slurp(err);
    return run;
}

TEST(KorbuMemoryLimit, WorkersOutOfMemoryLeaveTheirFilesAndTheRunEndsWhole) {
    const std::string korbu = PlainKorbu();
    if (korbu.empty()) GTEST_SKIP() << "no korbu without a sanitizer (make builds one in build/)";
    const korbutest::TempFolder folder;
    const std::string photos = folder.path() + "/photos";
    fs::create_directories(photos);
    for (int i = 0; i < 200; ++i)
        fs::copy_file(std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg",
                      photos + "/p" + std::to_string(i) + ".jpg");
    const auto plain = Limited(korbu, "unlimited", "--json -q -r -j 1 " + photos);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The least that -j 1 reads them all in, in steps of 2 MiB.
    size_t least = 0;
    for (size_t limit = 4096; limit <= 262144 && least == 0; limit += 2048) {
        const auto one = Limited(korbu, std::to_string(limit), "--json -q -r -j 1 " + photos);
        if (one.status == 0 && one.out == plain.out) least = limit;
    }
    ASSERT_NE(least, 0u) << "-j 1 reads nothing under 256 MiB of address space";
    // Before, -j 8 stopped at 3 to 8 times that (its threads' stacks and
    // heaps, eight library contexts).
    for (const size_t times : {2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE(std::to_string(times) + " x " + std::to_string(least) + " KiB");
        for (const char* listing : {"--json", "--table", "--csv -"}) {
            SCOPED_TRACE(listing);
            const std::string arguments = std::string(listing) + " -q -r " + photos;
            const auto many = Limited(korbu, std::to_string(times * least), "-j 8 " + arguments);
            const auto one = Limited(korbu, "unlimited", "-j 1 " + arguments);
            EXPECT_EQ(many.status, 0) << many.err;
            EXPECT_TRUE(many.out == one.out) << many.err;
            // Nothing on standard error, as with -j 1, but the warning of
            // a run that could not start even one worker.
            const bool oneThread =
                many.err.starts_with("korbu: warning: the files are read on one thread: ") &&
                korbutest::Lines(many.err).size() == 1;
            EXPECT_TRUE(many.err.empty() || oneThread) << many.err;
        }
    }
}

}  // namespace

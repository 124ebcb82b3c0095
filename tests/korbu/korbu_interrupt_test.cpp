// korbu interrupted half-way through a batch: by SIGINT, SIGTERM or
// SIGHUP while it writes reports, pages and thumbnails on eight workers,
// and by SIGPIPE when what reads its standard output has read enough. It
// ends with the signal, as without a handler, and leaves nothing it had not
// finished: no staged file beside an output, no companion folder without
// its page, nothing of its own in $TMPDIR.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "korbu_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kSamples = VKB_SAMPLES_DIR;

// What an interrupted run may not leave: files staged under a temporary
// name below `outputs`, companion folders whose page was not written, and
// anything in `temporary`.
std::vector<std::string> Debris(const std::string& outputs, const std::string& temporary) {
    std::vector<std::string> left;
    if (fs::exists(outputs)) {
        for (const auto& e : fs::recursive_directory_iterator(outputs)) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".tmp")) left.push_back(e.path().string());
            if (e.is_directory() && name.ends_with(".files")) {
                fs::path page = e.path();
                page.replace_extension(".htm");
                if (!fs::exists(page)) left.push_back(e.path().string() + " without its page");
            }
        }
    }
    for (const auto& e : fs::directory_iterator(temporary)) left.push_back(e.path().string());
    return left;
}

// The photos of a long batch: one sample under many names (links to one
// file, which is read as many).
std::string ManyPhotos(const std::string& folder, int count) {
    const std::string photos = folder + "/photos";
    fs::create_directories(photos);
    const std::string first = photos + "/p0.jpg";
    fs::copy_file(kSamples + "/Canon_40D.jpg", first);
    for (int i = 1; i < count; ++i) fs::create_hard_link(first, photos + "/p" + std::to_string(i) + ".jpg");
    return photos;
}

// Files in `folder`, 0 while it is not there.
size_t FilesIn(const std::string& folder) {
    std::error_code error;
    size_t n = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++n;
    return n;
}

TEST(KorbuInterrupt, ASignalEndsTheRunWithItsStatusAndLeavesNothingUnfinished) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        const korbutest::TempFolder folder;
        const std::string photos = ManyPhotos(folder.path(), 3000);
        const std::string outputs = folder.path() + "/out", temporary = folder.path() + "/tmp";
        fs::create_directories(temporary);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a shell starts a job in the foreground: the signal at its default.
            std::signal(signal, SIG_DFL);
            ::setenv("TMPDIR", temporary.c_str(), 1);
            const std::string csv = outputs + "/csv", html = outputs + "/html", thumbs = outputs + "/thumbs";
            ::execl(VKB_KORBU, "korbu", "-q", "-r", "-j", "8", "--csv", csv.c_str(), "--html", html.c_str(),
                    "--thumbnail", thumbs.c_str(), photos.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Once it has written some pages, and long before it has written
        // them all.
        for (int i = 0; i < 60000 && FilesIn(outputs + "/html") < 40; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "ended with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_GE(FilesIn(outputs + "/html"), 40u);
        EXPECT_LT(FilesIn(outputs + "/html"), 2 * 3000u);
        EXPECT_EQ(Debris(outputs, temporary), std::vector<std::string>{});
    }
}

// `korbu ... | head -1`: head goes after its line, and the next write to
// the pipe raises SIGPIPE. --csv - stages each report in a folder of its
// own in $TMPDIR (one per worker), which the signal's end takes away.
TEST(KorbuInterrupt, APipeThatClosesEndsTheRunBySigpipeAndLeavesNoTemporaryFolder) {
    const korbutest::TempFolder folder;
    const std::string photos = ManyPhotos(folder.path(), 300);
    const std::string temporary = folder.path() + "/tmp";
    fs::create_directories(temporary);
    for (const char* listing : {"--csv - -j 1", "--csv - -j 8", "--json -j 8"}) {
        SCOPED_TRACE(listing);
        const std::string command = "TMPDIR=" + temporary + " " + VKB_KORBU + " -q -r " + listing + " " +
                                    photos + " | head -1 >/dev/null; exit ${PIPESTATUS[0]}";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a shell starts a pipeline: SIGPIPE at its default.
            std::signal(SIGPIPE, SIG_DFL);
            ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
        EXPECT_EQ(Debris(folder.path() + "/none", temporary), std::vector<std::string>{});
    }
}

}  // namespace

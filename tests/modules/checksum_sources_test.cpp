// The checksum reads regular files only: a device that never ends, a FIFO
// and a folder give the checksum of a file that cannot be read (0) at once,
// instead of reading forever, waiting for a writer, or taking out of a pipe
// the bytes its writer meant for someone else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "interface/context.h"
#include "platform/file_checksum.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

// Runs `call` in a child process and hands back its result. A child that
// reads forever or blocks is ended by an alarm, and then there is no result:
// the watchdog turns a hang into a failure, it does not time anything.
std::optional<uint32_t> ResultInChild(const std::function<uint32_t()>& call) {
    int pipe[2];
    if (::pipe(pipe) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::alarm(60);
        const uint32_t result = call();
        const bool sent = ::write(pipe[1], &result, sizeof result) == sizeof result;
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    uint32_t result = 0;
    const bool got = child > 0 && ::read(pipe[0], &result, sizeof result) == sizeof result;
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

struct Source {
    const char* what;
    std::string path;
};

// Files that open without blocking but hold no file's bytes. The FIFO has a
// writer that has put bytes in it and stays, so a read would get them.
class NonRegularSources : public ::testing::Test {
protected:
    NonRegularSources() {
        const std::string folder = vkbtest::NewTempFolder("non_regular");
        fifo_ = folder + "/photo.jpg";
        EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        writer_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_GE(writer_, 0);
        EXPECT_EQ(::write(writer_, "123456789", 9), 9);
        sources_ = {{{"a device without end", "/dev/zero"}, {"a FIFO", fifo_}, {"a folder", folder}}};
    }
    ~NonRegularSources() override {
        if (writer_ >= 0) ::close(writer_);
    }

    std::string fifo_;
    int writer_ = -1;
    std::array<Source, 3> sources_;
};

TEST_F(NonRegularSources, DoNotOpenAsInputFiles) {
    for (const Source& source : sources_) {
        vkb::InputFile file;
        EXPECT_FALSE(file.Open(source.path)) << source.what;
        std::array<uint8_t, 16> block;
        EXPECT_FALSE(file.Read(block)) << source.what;
    }
    const std::string regular = vkbtest::WriteTempFile("regular.bin", {1, 2, 3});
    vkb::InputFile file;
    ASSERT_TRUE(file.Open(regular));
    std::array<uint8_t, 16> block;
    EXPECT_EQ(file.Read(block), 3u);
}

TEST_F(NonRegularSources, GiveTheChecksumOfAnUnreadableFile) {
    for (const Source& source : sources_) {
        EXPECT_EQ(ResultInChild([&] { return vkb::FileChecksum(source.path); }), 0u) << source.what;
        // The command, as callers reach it.
        EXPECT_EQ(ResultInChild([&] {
                      std::u16string wide = vkb::Utf8ToUtf16(source.path);
                      vkb::Context context;
                      return static_cast<uint32_t>(context.Begin(VKB_CMD_FILE_CHECKSUM, wide.data()));
                  }),
                  0u)
            << source.what;
    }
    // The pipe still holds what its writer put in: nobody read it.
    char held[16];
    EXPECT_EQ(::read(writer_, held, sizeof held), 9);
}

}  // namespace

// What one file's entries may hold has a ceiling of its own, whatever size
// the file claims. A sparse file costs no disk for its holes, so a budget
// that grows with the file's size lets a few hundred KB on disk ask for
// gigabytes. The test is a program of its own, so that the peak resident
// size it measures is this Open's and no other test's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

constexpr uint64_t kFileSize = uint64_t{1} << 30;
constexpr uint32_t kEntries = 65535;
constexpr uint32_t kValueBytes = 65535;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// A little-endian TIFF of 1 GiB of which only the first 786 KB are written:
// one directory of 65535 MakerNote entries, each 65535 bytes of UNDEFINED
// at its own place in the hole. Read whole, its entries would hold 65535 ×
// (64 KiB of value bytes and as much value text), about 8 GiB.
std::string SparseTiff() {
    std::vector<uint8_t> head = {'I', 'I', 42, 0, 8, 0, 0, 0};
    Put16(head, static_cast<uint16_t>(kEntries));
    constexpr uint32_t kFirstValue = 1u << 20;
    constexpr uint32_t kSpacing = static_cast<uint32_t>((kFileSize - kFirstValue - kValueBytes) / kEntries);
    for (uint32_t i = 0; i < kEntries; ++i) {
        Put16(head, 0x927C);
        Put16(head, 7);
        Put32(head, kValueBytes);
        Put32(head, kFirstValue + i * kSpacing);
    }
    Put32(head, 0);  // no further directory

    const std::string path = vkbtest::TempFolder() + "/sparse.tif";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(kFileSize)), 0);
    ::close(fd);
    return path;
}

// The peak resident size of this process so far, in KiB.
long PeakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(MemoryCeiling, ASparseGigabyteFileFailsAsOutOfMemoryWithinTheCeiling) {
    const std::string path = SparseTiff();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_EQ(static_cast<uint64_t>(st.st_size), kFileSize);
    if (static_cast<uint64_t>(st.st_blocks) * 512 > (uint64_t{16} << 20))
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";

    // Names and value texts too, as callers open files.
    const InitializeRequest module{u"vkb4enu.dll"};
    ASSERT_EQ(vkbInitialize(&module), 0);

    const long before = PeakResidentKiB();
    std::u16string wide(path.begin(), path.end());
    EXPECT_EQ(vkbBegin(VKB_CMD_OPEN, wide.data()), VKB_E_NO_MEMORY);
    const long grown = PeakResidentKiB() - before;
    RecordProperty("peak_growth_kib", std::to_string(grown));
    // The entries may hold 64 MiB; what the walk needs beside them, and
    // the sanitizers' own bookkeeping, stay well below the rest.
    EXPECT_LT(grown, 200L * 1024) << "the Open's peak grew by " << grown / 1024 << " MiB";

    const InitializeRequest unload{nullptr};
    EXPECT_EQ(vkbInitialize(&unload), 0);
}

}  // namespace

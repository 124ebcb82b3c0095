// The source file: whatever the place and length of a read, in the head, in
// the blocks behind it, across their edges or past the end, it delivers
// exactly the bytes the file holds there, and says how many.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/source_file.h"

namespace vkb {

// The test seam: runs a hook once the head of the next Open is read.
struct SourceFileTestAccess {
    static void AfterHead(SourceFile& file, std::function<void()> hook) { file.afterHead_ = std::move(hook); }
};

namespace {

constexpr size_t kHead = SourceFile::kHeadSize;
constexpr size_t kBlock = SourceFile::kBlockSize;

// A folder of this test process's own.
const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/vkb-source-XXXXXX";
        if (::mkdtemp(name) == nullptr) std::abort();
        return std::string(name);
    }();
    return folder;
}

// A file of `size` bytes that differ from their neighbours, so that a read
// from the wrong place shows.
std::vector<uint8_t> Pattern(size_t size, uint8_t salt) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + (i >> 8) * 7 + salt) & 0xFF);
    return bytes;
}

std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Reads `length` bytes at `position` and checks them against the file.
void ExpectRead(SourceFile& file, const std::vector<uint8_t>& bytes, uint64_t position, size_t length) {
    std::vector<uint8_t> out(length, 0xEE);
    const size_t got = file.ReadAt(position, out);
    const size_t held = position < bytes.size() ? std::min<uint64_t>(length, bytes.size() - position) : 0;
    ASSERT_EQ(got, held) << "read of " << length << " at " << position;
    for (size_t i = 0; i < got; ++i)
        ASSERT_EQ(out[i], bytes[position + i]) << "byte " << i << " of the read at " << position;
    for (size_t i = got; i < length; ++i) ASSERT_EQ(out[i], 0xEE) << "written past what was delivered";
}

struct Read {
    uint64_t position;
    size_t length;
};

// Reads at the edges of the head and the blocks, and reads too large for them.
const Read kEdgeReads[] = {
    {0, 0},
    {0, 1},
    {0, 8},
    {kHead - 4, 4},
    {kHead - 4, 8},
    {kHead - 1, 2},  // the head's end
    {kHead, 12},
    {kHead + kBlock - 6, 12},              // the first block, its end
    {kHead - 100, 2 * kBlock},             // head and blocks
    {kHead - 100, 2 * kBlock + 200},       // head, then straight
    {kHead + 3 * kBlock + 5, 3 * kBlock},  // straight
    {5, 200000},                           // most of the file
    {kHead + 5 * kBlock - 1, 2},           // block edge far behind
    {1, kHead},                            // the head less a byte, and one
};

class SourceFileReads : public ::testing::TestWithParam<size_t> {};

TEST_P(SourceFileReads, DeliverWhatTheFileHolds) {
    const size_t size = GetParam();
    const std::vector<uint8_t> bytes = Pattern(size, 1);
    SourceFile file;
    ASSERT_TRUE(file.Open(Write("pattern-" + std::to_string(size), bytes)));
    EXPECT_EQ(file.Size(), size);
    for (const Read& read : kEdgeReads) ExpectRead(file, bytes, read.position, read.length);
    // Reads at and past the end, and absurd ones.
    ExpectRead(file, bytes, size, 1);
    ExpectRead(file, bytes, size + 1, 4);
    ExpectRead(file, bytes, UINT64_MAX - 2, 4);
    if (size > 0) ExpectRead(file, bytes, size - 1, 4);
    // A walk's worth of reads here and there, over more blocks than are kept.
    std::mt19937 random(static_cast<unsigned>(size));
    for (int i = 0; i < 3000; ++i) {
        const uint64_t position = random() % (size + 100);
        const size_t length = random() % 4 == 0 ? random() % 70000 : random() % 64;
        ExpectRead(file, bytes, position, length);
    }
    EXPECT_FALSE(file.Failed());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SourceFileReads,
                         ::testing::Values(0, 1, 1000, kHead - 1, kHead, kHead + 1, kHead + kBlock + 7,
                                           300000, 1 << 20));

TEST(SourceFile, AShorterFileAfterALongerOneShowsNothingOfIt) {
    const std::vector<uint8_t> longer = Pattern(200000, 2);
    const std::vector<uint8_t> shorter = Pattern(100, 3);
    SourceFile file;
    ASSERT_TRUE(file.Open(Write("longer", longer)));
    ExpectRead(file, longer, kHead + 10, 100);
    ASSERT_TRUE(file.Open(Write("shorter", shorter)));
    EXPECT_EQ(file.Size(), 100u);
    ExpectRead(file, shorter, 0, 200);
    ExpectRead(file, shorter, 50, kHead);
    ExpectRead(file, shorter, kHead + 10, 100);
    file.Close();
    ExpectRead(file, {}, 0, 10);  // closed: nothing
}

TEST(SourceFile, WhatIsNoRegularFileDoesNotOpen) {
    SourceFile file;
    EXPECT_FALSE(file.Open(Folder())) << "a folder";
    EXPECT_FALSE(file.Open(Folder() + "/missing")) << "no file";
    const std::string fifo = Folder() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(file.Open(fifo)) << "a FIFO, and the open does not hang";
    ::unlink(fifo.c_str());
}

// A file served up to an end that a container's chunk sets: nothing at or
// past it is delivered, from the head, the blocks or memory, and the whole
// file is served again when the end is lifted.
TEST(SourceFile, AnEndSetShortensWhatIsServed) {
    const std::vector<uint8_t> bytes = Pattern(300000, 5);
    const std::string path = Write("ended", bytes);
    for (const uint64_t end :
         {uint64_t{0}, uint64_t{100}, uint64_t{kHead - 3}, uint64_t{kHead + kBlock + 5}, uint64_t{250000}}) {
        SCOPED_TRACE(end);
        for (const bool inMemory : {false, true}) {
            SourceFile file;
            if (inMemory) {
                file.OpenBytes(bytes);
            } else {
                ASSERT_TRUE(file.Open(path));
            }
            // A block read before the end is set, so that it is cached.
            ExpectRead(file, bytes, kHead + kBlock, 12);
            file.SetEnd(end);
            EXPECT_EQ(file.Size(), end);
            const std::vector<uint8_t> served(bytes.begin(), bytes.begin() + static_cast<long>(end));
            for (const Read& read : kEdgeReads) ExpectRead(file, served, read.position, read.length);
            ExpectRead(file, served, end, 1);
            if (end > 0) ExpectRead(file, served, end - 1, 4);
            EXPECT_EQ(file.HeadAt(end, 1), nullptr);
            file.SetEnd(UINT64_MAX);
            EXPECT_EQ(file.Size(), bytes.size());
            for (const Read& read : kEdgeReads) ExpectRead(file, bytes, read.position, read.length);
            EXPECT_FALSE(file.Failed());
        }
    }
}

// A file that shrinks under the reader: between the head's read and the
// size's, or between two reads. Every read delivers no more than was asked,
// only bytes the file held where they were asked for, and the reader says it
// failed: what it read is no longer the file.
struct Shrink {
    const char* name;
    bool afterHead;       // shrunk after the head's read, else after the Open
    uint64_t shrunkSize;  // what the file is cut to
    uint64_t position;    // the read after that
    size_t length;
};

const Shrink kShrinks[] = {
    // The size read after the head is smaller than the head: a read that
    // reaches past the head's end once asked for 2^64 - 36 bytes.
    {"below the head, a read across its end", true, kHead - 36, kHead - 100, 384},
    {"below the head, a read inside it", true, kHead - 36, 10, 100},
    {"to nothing after the head", true, 0, kHead - 1, 2},
    {"past the head, a block read", false, kHead + 100, kHead + 3 * kBlock, 12},
    {"past the head, a block read across the new end", false, kHead + kBlock + 100, kHead + kBlock + 50, 200},
    {"past the head, a read straight into the caller's bytes", false, kHead + 100, kHead + 10, 3 * kBlock},
};

TEST(SourceFile, AFileThatShrinksUnderTheReaderFails) {
    const std::vector<uint8_t> bytes = Pattern(200000, 4);
    for (const Shrink& shrink : kShrinks) {
        SCOPED_TRACE(shrink.name);
        const std::string path = Write("shrinking", bytes);
        const auto cut = [&] {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(shrink.shrunkSize)), 0);
        };
        SourceFile file;
        if (shrink.afterHead) SourceFileTestAccess::AfterHead(file, cut);
        ASSERT_TRUE(file.Open(path));
        if (!shrink.afterHead) {
            // A read past the head while the file is whole, then the cut.
            std::vector<uint8_t> first(16);
            ASSERT_EQ(file.ReadAt(kHead + 20, first), first.size());
            cut();
        }
        std::vector<uint8_t> out(shrink.length + 64, 0xEE);
        const size_t got = file.ReadAt(shrink.position, std::span(out).first(shrink.length));
        ASSERT_LE(got, shrink.length);
        for (size_t i = 0; i < got; ++i) ASSERT_EQ(out[i], bytes[shrink.position + i]) << "byte " << i;
        for (size_t i = shrink.length; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "past the caller's span";
        EXPECT_TRUE(file.Failed());
    }
}

}  // namespace
}  // namespace vkb

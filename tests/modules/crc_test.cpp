// The file checksum: CRC-32/BZIP2 of a whole file, 0 for files that cannot
// be read and for empty ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interface/context.h"
#include "platform/crc32_bzip2.h"
#include "platform/file_checksum.h"
#include "platform/text_encoding.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

TEST(FileChecksum, MatchesThePublishedCheckValue) {
    const std::string path =
        vkbtest::WriteTempFile("check.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    EXPECT_EQ(vkb::FileChecksum(path), 0xFC891918u);
}

TEST(FileChecksum, IsZeroForFilesWithoutBytesToRead) {
    const std::string empty = vkbtest::WriteTempFile("empty.bin", {});
    const std::string folder = std::filesystem::path(empty).parent_path().string();
    EXPECT_EQ(vkb::FileChecksum(empty), 0u);
    EXPECT_EQ(vkb::FileChecksum(empty + ".missing"), 0u);
    EXPECT_EQ(vkb::FileChecksum(folder), 0u) << "a folder opens but cannot be read";
}

TEST(FileChecksum, ReadsLargeFilesWholeInBlocks) {
    // Larger than one read block, and not a multiple of it.
    vkbtest::Bytes bytes(3 * 256 * 1024 + 77);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    const std::string path = vkbtest::WriteTempFile("large.bin", bytes);
    EXPECT_EQ(vkb::FileChecksum(path), vkb::Crc32Bzip2(bytes));
}

TEST(FileChecksum, CommandTakesAUtf16PathAndAnswersZeroForNone) {
    const std::string path =
        vkbtest::WriteTempFile("check.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    std::u16string wide = vkb::Utf8ToUtf16(path);
    vkb::Context context;
    EXPECT_EQ(static_cast<uint32_t>(context.Begin(VKB_CMD_FILE_CHECKSUM, wide.data())), 0xFC891918u);
    EXPECT_EQ(context.Begin(VKB_CMD_FILE_CHECKSUM, nullptr), 0);
}

TEST(FileChecksum, EightBytesAStepGiveWhatOneByteAStepGives) {
    vkbtest::Bytes bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 3) + 7);
    // Every length up to a few steps, from every offset within a step, so
    // that both the steps and the bytes after them count.
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length = 0; length <= 40; ++length) {
            const std::span<const uint8_t> run(bytes.data() + offset, length);
            EXPECT_EQ(vkb::Crc32UpdateSliced(0xFFFFFFFFu, run),
                      vkb::Crc32Update(vkb::kCrc32Table, 0xFFFFFFFFu, run))
                << "offset " << offset << ", length " << length;
        }
    }
    EXPECT_EQ(vkb::Crc32Bzip2(bytes), ~vkb::Crc32Update(vkb::kCrc32Table, 0xFFFFFFFFu, bytes));
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(vkb::Crc32Bzip2(check), 0xFC891918u);
}

TEST(FileChecksum, TableHoldsThePolynomialShiftedThroughEachByte) {
    EXPECT_EQ(vkb::kCrc32Table[0], 0u);
    EXPECT_EQ(vkb::kCrc32Table[1], 0x04C11DB7u);
    EXPECT_EQ(vkb::kCrc32Table[255], 0xB1F740B4u);
}

}  // namespace

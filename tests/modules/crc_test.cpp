// The file checksum: CRC-32/BZIP2 of a whole file, 0 for files that cannot
// be read and for empty ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interface/ccrc32.h"
#include "platform/crc32_bzip2.h"
#include "platform/text_encoding.h"
#include "tiff_builder.h"

namespace {

uint32_t CrcOf(vkb::CCRC32& crc, const std::string& path) {
    const std::u16string wide = vkb::Utf8ToUtf16(path);
    return crc.ComputeFileCrc(wide.c_str());
}

TEST(FileChecksum, MatchesThePublishedCheckValue) {
    vkb::CCRC32 crc;
    const std::string path = vkbtest::WriteTempFile("check.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    EXPECT_EQ(CrcOf(crc, path), 0xFC891918u);
}

TEST(FileChecksum, IsZeroForFilesWithoutBytesToRead) {
    vkb::CCRC32 crc;
    const std::string empty = vkbtest::WriteTempFile("empty.bin", {});
    const std::string folder = std::filesystem::path(empty).parent_path().string();
    EXPECT_EQ(CrcOf(crc, empty), 0u);
    EXPECT_EQ(CrcOf(crc, empty + ".missing"), 0u);
    EXPECT_EQ(CrcOf(crc, folder), 0u) << "a folder opens but cannot be read";
    EXPECT_EQ(crc.ComputeFileCrc(nullptr), 0u);
}

TEST(FileChecksum, ReadsLargeFilesWholeInBlocks) {
    // Larger than one read block, and not a multiple of it.
    vkbtest::Bytes bytes(3 * 256 * 1024 + 77);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    const std::string path = vkbtest::WriteTempFile("large.bin", bytes);
    vkb::CCRC32 crc;
    EXPECT_EQ(CrcOf(crc, path), vkb::Crc32Bzip2(bytes));
}

TEST(FileChecksum, TableIsZeroUntilTheFirstChecksum) {
    vkb::CCRC32 crc;
    for (uint32_t entry : crc.CrcTable) ASSERT_EQ(entry, 0u);
    crc.BuildCrcTable();
    EXPECT_EQ(crc.CrcTable[0], 0u);
    EXPECT_EQ(crc.CrcTable[1], 0x04C11DB7u);
    EXPECT_EQ(crc.CrcTable[255], 0xB1F740B4u);
}

}  // namespace

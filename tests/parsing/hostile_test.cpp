// Every number in a file is hostile: cut files, huge counts, loops and
// offsets past the end give a result code, bounded memory and bounded time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sample_paths.h"
#include "vkbcore.h"
#include "walk_support.h"

namespace vkbtest {
namespace {

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool IsResultCode(int32_t r) {
    return r >= 0 || r == -1 || r == VKB_E_THUMBNAIL_READ || r == VKB_E_BAD_TIFF_HEADER ||
           r == VKB_E_NOT_EXIF || r == VKB_E_NO_MEMORY || r == VKB_E_THUMBNAIL_MEMORY;
}

TEST(HostileTest, SamplesCutAtEveryLengthGiveResultCodes) {
    const auto samples = SamplePaths();
    ASSERT_FALSE(samples.empty());
    for (const std::string& path : samples) {
        SCOPED_TRACE(path);
        const Bytes whole = ReadFile(path);
        const Opened full = OpenImage(whole, "whole.bin");
        ASSERT_EQ(full.result, 0);
        const int32_t fullEntries = full.store.EntryCount();
        ASSERT_GT(fullEntries, 0);
        for (size_t n = 0; n < whole.size(); n += (n < 1024 ? 1 : 11)) {
            const Opened cut = OpenImage(Bytes(whole.begin(), whole.begin() + n), "cut.bin");
            ASSERT_TRUE(IsResultCode(cut.result)) << "length " << n << " result " << cut.result;
            ASSERT_LE(cut.store.EntryCount(), fullEntries) << "length " << n;
        }
    }
}

TEST(HostileTest, SampleBytesFlippedOneByOneGiveResultCodes) {
    const Bytes whole = ReadFile(std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg");
    for (size_t at = 0; at < std::min<size_t>(whole.size(), 2400); ++at) {
        Bytes damaged = whole;
        damaged[at] ^= 0xFF;
        const Opened opened = OpenImage(damaged, "flipped.bin");
        ASSERT_TRUE(IsResultCode(opened.result)) << "byte " << at;
    }
}

// Every type with a count of 0xFFFFFFFF, 0x7FFFFFFF and 2^28, at an offset
// inside and outside the file.
TEST(HostileTest, HugeCountsOfEveryTypeCostOnlyTheBytesRead) {
    for (uint16_t type = 0; type <= 13; ++type) {
        for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 1u << 28, 1u << 16}) {
            for (uint32_t field : {8u, 0xFFFFFFFFu}) {
                TiffBuilder tiff;
                tiff.Ifd0().RawEntry(0x927C, type, count, field);
                const Opened opened = OpenImage(tiff.Build());
                ASSERT_EQ(opened.result, 0) << type << " " << count;
                const auto& seen = opened.visitor.seen.at(0);
                // Only the elements within the 65535 bytes read are stored.
                EXPECT_LE(seen.words.size(), 65535u / 2);
                EXPECT_LE(seen.bytes.size(), 65536u);
                EXPECT_LE(opened.store.directories[0][0].rawValue.size(), 65535u);
            }
        }
    }
}

TEST(HostileTest, DirectoryOf65535EntriesAtTheEndOfTheFile) {
    Bytes image = {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF};
    image.resize(image.size() + 12 * 3, 0);  // three entries of tag 0, type 0
    const Opened opened = OpenImage(image);
    EXPECT_EQ(opened.result, 0);
    EXPECT_EQ(opened.store.EntryCount(), 3);
}

// A loop ends where it comes back: each directory is walked once and the
// file opens (it once ran on to the seven-directory limit and failed as out
// of memory).
TEST(HostileTest, DirectoriesPointingToEachOtherAreWalkedOnce) {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();
    Ifd& gps = tiff.NewIfd();
    tiff.Ifd0().Pointer(0x8769, exif);
    exif.Pointer(0x8825, gps);
    gps.Pointer(0x8769, exif);
    const Opened opened = OpenImage(tiff.Build());
    EXPECT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{vkb::kIfdTiff, vkb::kIfdExif, vkb::kIfdGps}));
    EXPECT_EQ(opened.store.EntryCount(), 3);
}

TEST(HostileTest, ThumbnailLinkBackToTheFirstDirectory) {
    TiffBuilder tiff;
    tiff.Ifd0().Short(0x0112, {1});
    tiff.SetNextOffset(8);  // IFD1 is IFD0 again; it links nowhere further
    const Opened opened = OpenImage(tiff.Build());
    EXPECT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{vkb::kIfdTiff, vkb::kIfdThumbnail}));
}

TEST(HostileTest, OffsetsThatWouldWrapReadNothing) {
    for (uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x80000000u}) {
        TiffBuilder tiff;
        tiff.Ifd0().RawEntry(0x8769, 4, 1, offset).RawEntry(0x010F, 2, 100, offset);
        tiff.SetNextOffset(offset);
        const Opened opened = OpenImage(WrapInJpeg(tiff.Build()));
        EXPECT_EQ(opened.result, 0);
        EXPECT_EQ(opened.store.DirectoryCount(), 1);
        EXPECT_TRUE(opened.store.directories[0][1].rawValue.empty());
    }
}

TEST(HostileTest, ManyEntriesSharingOneLargeValueStayWithinTheMemoryBudget) {
    // 65535 entries that each claim the same 64 KiB would hold 4 GiB of
    // copies; the Open gives up as out of memory instead.
    Bytes image = {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF};
    for (int i = 0; i < 65535; ++i) {
        const uint8_t entry[12] = {0x7C, 0x92, 7, 0, 0xFF, 0xFF, 0, 0, 8, 0, 0, 0};
        image.insert(image.end(), entry, entry + 12);
    }
    image.resize(image.size() + 65536, 0x41);
    const Opened opened = OpenImage(image);
    EXPECT_EQ(opened.result, VKB_E_NO_MEMORY);
}

// The segment scan reads every segment before the Exif segment: files of
// millions of tiny segments, of fill bytes and of nothing but 0xFF cost what
// they hold and end with a result.
TEST(HostileTest, LongSegmentScansEndWithAResult) {
    TiffBuilder tiff;
    tiff.Ifd0().Short(0x0112, {1});
    const Bytes exif = WrapInJpeg(tiff.Build());  // SOI, the Exif segment, EOI
    // SOI, `count` times `piece`, then what follows SOI in `exif` (or nothing).
    auto scan = [&exif](const Bytes& piece, size_t count, bool withExif) {
        Bytes out = {0xFF, 0xD8};
        out.reserve(2 + piece.size() * count + exif.size());
        for (size_t i = 0; i < count; ++i) out.insert(out.end(), piece.begin(), piece.end());
        if (withExif) out.insert(out.end(), exif.begin() + 2, exif.end());
        return out;
    };
    const struct {
        const char* what;
        Bytes image;
        int32_t expected;
    } cases[] = {
        {"a million empty segments, then Exif", scan({0xFF, 0xE2, 0x00, 0x02}, 1000000, true), 0},
        {"a million empty segments, no Exif", scan({0xFF, 0xE2, 0x00, 0x02}, 1000000, false), VKB_E_NOT_EXIF},
        {"a million XMP-like APP1s, then Exif", scan({0xFF, 0xE1, 0x00, 0x03, 'h'}, 1000000, true), 0},
        {"four million fill bytes, then Exif", scan({0xFF}, 4000000, true), 0},
        {"a million restart markers, then Exif", scan({0xFF, 0xD0}, 1000000, true), 0},
        {"four million bytes of 0xFF", Bytes(4000000, 0xFF), VKB_E_NOT_EXIF},
        {"one byte of 0xFF", Bytes(1, 0xFF), VKB_E_NOT_EXIF},
        {"three bytes of 0xFF", Bytes(3, 0xFF), VKB_E_NOT_EXIF},
        {"SOI and a marker cut short", Bytes{0xFF, 0xD8, 0xFF}, VKB_E_NOT_EXIF},
        {"a segment whose length is zero", scan({0xFF, 0xE2, 0x00, 0x00}, 1, true), VKB_E_NOT_EXIF},
    };
    for (const auto& c : cases) {
        const Opened opened = OpenImage(c.image, "scan.bin");
        EXPECT_EQ(opened.result, c.expected) << c.what;
        if (c.expected == 0) {
            EXPECT_EQ(opened.store.EntryCount(), 1) << c.what;
        } else {
            EXPECT_TRUE(opened.store.Empty()) << c.what;
        }
    }
}

// SBYTE, SSHORT, FLOAT and DOUBLE entries with the largest counts whose
// values are still read (below 2^31 bytes): the walk's converted array holds
// only the values read, never the count. (Their rendering is bounded too:
// tests/rendering/huge_count_render_test.cpp.)
TEST(HostileTest, HugeCountsOfSignedAndRealTypesConvertOnlyWhatWasRead) {
    const struct {
        uint16_t type;
        uint32_t largestRead;  // (2^31 - 1) / element size
        size_t stored;         // bytes or words the converted array holds at most
    } types[] = {{6, 0x7FFFFFFF, 65536},
                 {8, 0x3FFFFFFF, 65535 / 2},
                 {11, 0x1FFFFFFF, 65535 / 4},
                 {12, 0x0FFFFFFF, 2 * (65535 / 8)}};
    for (const auto& t : types) {
        TiffBuilder tiff;
        tiff.Ifd0().RawEntry(0xC000, t.type, t.largestRead, 8);
        Bytes image = tiff.Build();
        image.resize(70000, 0x40);
        const Opened opened = OpenImage(image);
        ASSERT_EQ(opened.result, 0);
        const auto& seen = opened.visitor.seen.at(0);
        EXPECT_EQ(std::max(seen.words.size(), seen.bytes.size()), t.stored) << t.type;
    }
}

}  // namespace
}  // namespace vkbtest

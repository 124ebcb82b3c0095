// The size of a rebuilt TIFF thumbnail on korbu's report pages, from the
// thumbnail directory's entries as the enumeration hands them over.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "outputs/report_thumbnail.h"

namespace {

using vkbclient::ByteOrder;

// One directory entry without its byte order, which each case gives once for all its entries.
struct Entry {
    uint32_t kind;
    uint16_t tag;
    uint16_t type;
    // Stated apart from bytes so that a case can make the two disagree, as the one with a LONG of
    // only two bytes does.
    uint32_t count;
    std::vector<uint8_t> bytes;  // in the file's order
};

// Gives every entry the same order and keeps its kind beside it, since the kind is what lets
// ThumbnailDirectorySize pass over IFD0's entries.
vkbclient::ImageSize SizeOf(ByteOrder order, const std::vector<Entry>& entries) {
    std::vector<korbu::DirectoryEntry> directory;
    for (const Entry& e : entries) directory.push_back({e.kind, {order, e.tag, e.type, e.count, e.bytes}});
    return korbu::ThumbnailDirectorySize(directory);
}

constexpr uint32_t kThumbnail = VKB_KIND_THUMBNAIL, kTiff = VKB_KIND_TIFF;
// The last four are TIFF's type codes; a RATIONAL takes eight bytes, a pair of 32-bit numbers.
constexpr uint16_t kWidth = 0x0100, kLength = 0x0101, kShort = 3, kLong = 4, kRational = 5, kSLong = 9;

TEST(KorbuReportThumbnail, SizeComesFromTheThumbnailDirectorysWidthAndLength) {
    // Width and height stand alone: one that is missing or unreadable is expected as 0 while the
    // other keeps its value, as with the RATIONAL width beside a length of 3. The LONG bytes 0, 1,
    // 0x11, 0x70 make 0x00011170, or 70000, which would be cut short in 16 bits.
    struct Case {
        const char* what;
        ByteOrder order;
        std::vector<Entry> entries;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"SHORTs, little-endian",
         ByteOrder::kLittle,
         {{kThumbnail, kWidth, kShort, 1, {160, 0}}, {kThumbnail, kLength, kShort, 1, {120, 0}}},
         160,
         120},
        {"SHORTs, big-endian",
         ByteOrder::kBig,
         {{kThumbnail, kWidth, kShort, 1, {0x01, 0x40}}, {kThumbnail, kLength, kShort, 1, {0x00, 0xF0}}},
         320,
         240},
        {"LONG and SLONG",
         ByteOrder::kBig,
         {{kThumbnail, kWidth, kLong, 1, {0, 1, 0x11, 0x70}}, {kThumbnail, kLength, kSLong, 1, {0, 0, 0, 9}}},
         70000,
         9},
        {"the first of two values",
         ByteOrder::kLittle,
         {{kThumbnail, kWidth, kShort, 2, {7, 0, 8, 0}}},
         7,
         0},
        {"the last entry of a tag",
         ByteOrder::kLittle,
         {{kThumbnail, kWidth, kShort, 1, {5, 0}}, {kThumbnail, kWidth, kShort, 1, {6, 0}}},
         6,
         0},
        {"IFD0's size is the image's, not the thumbnail's",
         ByteOrder::kLittle,
         {{kTiff, kWidth, kShort, 1, {44, 0}}, {kTiff, kLength, kShort, 1, {33, 0}}},
         0,
         0},
        {"a type that is no integer",
         ByteOrder::kLittle,
         {{kThumbnail, kWidth, kRational, 1, {1, 0, 0, 0, 1, 0, 0, 0}},
          {kThumbnail, kLength, kShort, 1, {3, 0}}},
         0,
         3},
        {"no values", ByteOrder::kLittle, {{kThumbnail, kWidth, kShort, 0, {}}}, 0, 0},
        {"fewer bytes than a value", ByteOrder::kLittle, {{kThumbnail, kLength, kLong, 1, {1, 2}}}, 0, 0},
        {"other tags", ByteOrder::kLittle, {{kThumbnail, 0x0102, kShort, 1, {8, 0}}}, 0, 0},
        {"nothing", ByteOrder::kLittle, {}, 0, 0},
    };
    // The checks do not stop the loop, so one run reports every failing case by its description.
    for (const Case& c : cases) {
        const vkbclient::ImageSize size = SizeOf(c.order, c.entries);
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}

}  // namespace

// Finding the TIFF structure: JPEG segments, the TIFF header and the results
// of Open for files that are neither kind.
#include <gtest/gtest.h>

#include "vkbcore.h"
#include "walk_support.h"

namespace vkbtest {
namespace {

using vkb::SourceFile;

// A little TIFF structure with one entry, so that a found structure shows.
Bytes SmallTiff(Order order = Order::kLittle) {
    // "Maker" with its NUL takes six bytes, too many for the four-byte value field, so even this
    // one entry has its value outside the directory.
    TiffBuilder tiff(order);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    return tiff.Build();
}

// The default fill is a space, so no payload byte can pass for the 0xFF of a marker.
Bytes Payload(size_t n, uint8_t fill = 0x20) {
    return Bytes(n, fill);
}

// `before` holds the segments that precede the Exif segment, and `expected` is compared with the
// result of the scan itself, not with that of a full open.
struct SegmentCase {
    const char* name;
    std::vector<Segment> before;
    int32_t expected;  // 1 found, -103 not
};

// GoogleTest picks this up by argument-dependent lookup and prints the name in a failure instead
// of a dump of the struct.
void PrintTo(const SegmentCase& c, std::ostream* os) {
    *os << c.name;
}

class FindExifSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(FindExifSegmentTest, FindsTheSegmentBehindOtherSegments) {
    const SegmentCase& c = GetParam();
    const Bytes jpeg = WrapInJpeg(SmallTiff(), c.before);
    SourceFile file;
    ASSERT_TRUE(file.Open(WriteTempFile("segments.jpg", jpeg)));
    const vkb::ExifSegment found = vkb::FindExifSegment(file);
    EXPECT_EQ(found.result, c.expected);
    if (c.expected == 1) {
        // The header lies right behind "Exif\0\0": check the bytes there.
        ASSERT_LT(found.base + 1, jpeg.size());
        // SmallTiff defaults to little-endian, so the header begins with 'I'. Six bytes earlier
        // the identifier must begin, which pins the base to this one segment.
        EXPECT_EQ(jpeg[found.base], 'I');
        EXPECT_EQ(jpeg[found.base - 6], 'E');
    } else {
        EXPECT_EQ(found.base, 0u);
    }
}

const Segment kJfif{0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}};
const Segment kXmp{0xE1, {'h', 't', 't', 'p', ':', '/', '/', 0}};
const Segment kApp2{0xE2, {'I', 'C', 'C', 0}};

// In past_64k two segments of 65004 bytes each follow SOI, so the base is 2 + 130008 + 10 =
// 130020. Cut to 16 bits it would be 64484, inside the first payload, where the test would read
// 0x20 instead of 'I'.
INSTANTIATE_TEST_SUITE_P(
    Segments, FindExifSegmentTest,
    ::testing::Values(SegmentCase{"first", {}, 1}, SegmentCase{"behind_jfif", {kJfif}, 1},
                      SegmentCase{"fourth", {kJfif, kApp2, kApp2}, 1},
                      SegmentCase{"fifth", {kJfif, kApp2, kApp2, kApp2}, 1},
                      SegmentCase{"behind_xmp", {kXmp}, 1},
                      // Large segments put the Exif segment past byte 65535:
                      // it is found at its true place.
                      SegmentCase{
                          "past_64k", {Segment{0xE2, Payload(65000)}, Segment{0xE2, Payload(65000)}}, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FindExifSegmentTest, IdentifierMustBeExifAndTwoZeros) {
    Bytes jpeg = WrapInJpeg(SmallTiff());
    // SOI, the marker and the length take two bytes each, so the identifier starts at 6 and its
    // first zero byte is at 10.
    jpeg[6 + 4] = 1;  // "Exif" then 0x01 instead of the first zero byte
    SourceFile file;
    ASSERT_TRUE(file.Open(WriteTempFile("exif1.jpg", jpeg)));
    EXPECT_EQ(vkb::FindExifSegment(file).result, -103);
}

struct OpenCase {
    const char* name;
    Bytes bytes;
    int32_t expected;
};

// The array comes in by value, so the caller's copy stays as it was. This suits little-endian
// input alone: in a big-endian structure byte 2 is the high half of the version.
Bytes WithVersion(Bytes tiff, uint8_t version) {
    tiff[2] = version;  // little-endian version field
    return tiff;
}

// n must not exceed the size, or the end iterator would lie outside the array.
Bytes Prefix(const Bytes& bytes, size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + n);
}

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenSourceTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenSourceTest, Result) {
    const OpenCase& c = GetParam();
    const Opened opened = OpenImage(c.bytes);
    EXPECT_EQ(opened.result, c.expected);
    // A failed open must not leave entries behind in the store.
    if (c.expected < 0) {
        EXPECT_TRUE(opened.store.Empty());
    }
}

// A bad header gives -102 once an Exif segment has been found, but -103 in a bare file, where the
// header is the only sign of a TIFF. The cut JPEG keeps SOI, marker and length, identifier and
// five of the eight header bytes, 17 in all.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenSourceTest,
    ::testing::Values(
        OpenCase{"tiff_ii", SmallTiff(Order::kLittle), 0}, OpenCase{"tiff_mm", SmallTiff(Order::kBig), 0},
        OpenCase{"jpeg", WrapInJpeg(SmallTiff()), 0},
        OpenCase{"jpeg_version_43", WrapInJpeg(WithVersion(SmallTiff(), 43)), -102},
        OpenCase{"jpeg_bad_order", WrapInJpeg(Bytes{'X', 'X', 42, 0, 8, 0, 0, 0}), -102},
        // Exif found but its header cut short: a short read.
        OpenCase{"jpeg_header_cut", Prefix(WrapInJpeg(SmallTiff()), 2 + 4 + 6 + 5), -1},
        OpenCase{"tiff_version_43", WithVersion(SmallTiff(), 43), -103},
        OpenCase{"seven_bytes", Bytes{'I', 'I', 42, 0, 8, 0, 0}, -103}, OpenCase{"empty", Bytes{}, -103},
        OpenCase{"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, -103}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(OpenSourceTest, MissingFileIsMinusOne) {
    vkb::EntryStore store;
    vkb::DirectoryVisitor visitor;
    EXPECT_EQ(OpenPath("/nonexistent/dir/file.jpg", visitor, store), -1);
    // POSIX systems let a folder be opened for reading, so a successful open alone would not prove
    // that there is a file to read.
    EXPECT_EQ(OpenPath("/", visitor, store), -1);  // a folder is no file
}

TEST(OpenSourceTest, FirstOffsetZeroReadsTheDirectoryBehindTheHeader) {
    TiffBuilder tiff;
    tiff.Ifd0().Short(0x0112, {6});
    // The directory still lies at byte 8; the header merely stops saying so.
    tiff.SetFirstOffset(0);
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    ASSERT_EQ(opened.store.EntryCount(), 1);
    EXPECT_EQ(opened.visitor.seen[0].facts.tag, 0x0112);
}

TEST(OpenSourceTest, TiffIsWalkedFromPositionZeroInBothOrders) {
    for (Order order : {Order::kLittle, Order::kBig}) {
        TiffBuilder tiff(order);
        // 640 is 0x0280. Read without conversion from the big-endian file it would come out as
        // 0x8002, or 32770.
        tiff.Ifd0().Short(0x0100, {640}).Long(0x0101, {480});
        const Opened opened = OpenImage(tiff.Build());
        ASSERT_EQ(opened.result, 0);
        ASSERT_EQ(opened.visitor.seen.size(), 2u);
        EXPECT_EQ(opened.visitor.seen[0].words, std::vector<uint32_t>{640});
        EXPECT_EQ(opened.visitor.seen[1].words, std::vector<uint32_t>{480});
    }
}

}  // namespace
}  // namespace vkbtest

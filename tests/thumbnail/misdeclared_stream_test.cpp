// A thumbnail directory that says "uncompressed" but locates a JPEG stream
// with JPEGInterchangeFormat alone hands out that stream, of kind 6; every
// other directory keeps the kind it declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "thumbnail_support.h"

using namespace vkbtest;

namespace {

// A file whose thumbnail directory `fill` describes; blob 0 is `stream`,
// blob 1 eight bytes of strip.
Bytes ThumbnailFile(Order order, bool inJpeg, const Bytes& stream,
                    const std::function<void(Ifd&, int stream, int strip)>& fill) {
    TiffBuilder tiff(order);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    const int streamBlob = tiff.AddBlob(stream);
    const int stripBlob = tiff.AddBlob(Bytes(8, 0x80));
    Ifd& ifd1 = tiff.NewIfd();
    tiff.SetThumbnailIfd(ifd1);
    fill(ifd1, streamBlob, stripBlob);
    return inJpeg ? WrapInJpeg(tiff.Build()) : tiff.Build();
}

struct StreamCase {
    const char* name;
    std::function<void(Ifd&, int stream, int strip, uint32_t length)> fill;
    bool jpegStream;  // blob 0 holds a JPEG stream, or other bytes
    int32_t fetched;  // GetThumbnail's result
    uint32_t kind;
    bool streamBytes;  // the thumbnail is blob 0 as stored
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class MisdeclaredStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MisdeclaredStreamTest, KindAndBytesInBothOrdersAndContainers) {
    const StreamCase& c = GetParam();
    const Bytes jpeg = TinyJpeg();
    const Bytes stream = c.jpegStream ? jpeg : Bytes(jpeg.size(), 0x55);
    const auto length = static_cast<uint32_t>(stream.size());
    for (const Order order : {Order::kLittle, Order::kBig}) {
        for (const bool inJpeg : {true, false}) {
            SCOPED_TRACE(std::string(order == Order::kBig ? "MM" : "II") + (inJpeg ? " JPEG" : " TIFF"));
            const Bytes file = ThumbnailFile(
                order, inJpeg, stream, [&](Ifd& ifd, int s, int strip) { c.fill(ifd, s, strip, length); });
            const Fetched got = OpenBytes(inJpeg ? "stream.jpg" : "stream.tif", file);
            ASSERT_GE(got.opened, 0);
            ASSERT_EQ(got.fetched, c.fetched);
            if (c.fetched != 0) continue;
            EXPECT_EQ(got.kind, c.kind);
            EXPECT_EQ(got.bytes == stream, c.streamBytes);
            if (c.streamBytes) {
                EXPECT_TRUE(DecodeWithLibjpeg(got.bytes).decoded);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directories, MisdeclaredStreamTest,
    ::testing::Values(
        StreamCase{"compression_1_jpeg_tags_only",
                   [](Ifd& i, int s, int, uint32_t n) {
                       i.Short(kCompression, {1}).BlobOffset(kJpegFormat, s).Long(kJpegLength, {n});
                   },
                   true, 0, VKB_THUMBNAIL_JPEG, true},
        // Entries out of order: what the directory says in the end counts.
        StreamCase{"compression_1_after_the_jpeg_tags",
                   [](Ifd& i, int s, int, uint32_t n) {
                       i.BlobOffset(kJpegFormat, s).Long(kJpegLength, {n}).Short(kCompression, {1});
                   },
                   true, 0, VKB_THUMBNAIL_JPEG, true},
        // PlanarConfiguration 1 declares the same strip image as Compression 1.
        StreamCase{"planar_1_after_compression_6_jpeg_tags_only",
                   [](Ifd& i, int s, int, uint32_t n) {
                       i.Short(kCompression, {6}).Short(kPlanarConfiguration, {1});
                       i.BlobOffset(kJpegFormat, s).Long(kJpegLength, {n});
                   },
                   true, 0, VKB_THUMBNAIL_JPEG, true},
        // With StripOffsets the directory describes strips: rebuilt as before.
        StreamCase{
            "strips_and_jpeg_tags",
            [](Ifd& i, int s, int strip, uint32_t n) {
                i.Short(kCompression, {1}).BlobOffset(kStripOffsets, strip).Long(kStripByteCounts, {8});
                i.BlobOffset(kJpegFormat, s).Long(kJpegLength, {n});
            },
            true, 0, VKB_THUMBNAIL_TIFF, false},
        StreamCase{"strip_lengths_after_the_jpeg_tags",
                   [](Ifd& i, int s, int, uint32_t n) {
                       i.Short(kCompression, {1}).BlobOffset(kJpegFormat, s).Long(kJpegLength, {n});
                       i.Long(kStripByteCounts, {8});
                   },
                   true, 0, VKB_THUMBNAIL_TIFF, false},
        // The bytes located are no JPEG stream, or not all in the file.
        StreamCase{"not_a_jpeg_stream",
                   [](Ifd& i, int s, int, uint32_t n) {
                       i.Short(kCompression, {1}).BlobOffset(kJpegFormat, s).Long(kJpegLength, {n});
                   },
                   false, 0, VKB_THUMBNAIL_TIFF, false},
        StreamCase{"stream_past_the_end_of_the_file",
                   [](Ifd& i, int s, int, uint32_t) {
                       i.Short(kCompression, {1}).BlobOffset(kJpegFormat, s).Long(kJpegLength, {1u << 20});
                   },
                   true, VKB_E_NO_THUMBNAIL, 0, false},
        // Declared streams keep their kind.
        StreamCase{"compression_6",
                   [](Ifd& i, int s, int, uint32_t n) {
                       i.Short(kCompression, {6}).BlobOffset(kJpegFormat, s).Long(kJpegLength, {n});
                   },
                   true, 0, VKB_THUMBNAIL_JPEG, true},
        StreamCase{
            "no_compression",
            [](Ifd& i, int s, int, uint32_t n) { i.BlobOffset(kJpegFormat, s).Long(kJpegLength, {n}); }, true,
            0, 0, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MisdeclaredStream, TheSampleWithOnlyJpegTagsHandsOutItsStream) {
    const std::string path = std::string(VKB_SAMPLES_DIR) + "/Ricoh_Caplio_RR330.jpg";
    const Fetched got = OpenAndFetch(path);
    ASSERT_GE(got.opened, 0);
    ASSERT_EQ(got.fetched, 0);
    EXPECT_EQ(got.kind, VKB_THUMBNAIL_JPEG);
    ASSERT_GE(got.bytes.size(), 2u);
    EXPECT_EQ(got.bytes[0], 0xFF);
    EXPECT_EQ(got.bytes[1], 0xD8);
    EXPECT_TRUE(DecodeWithLibjpeg(got.bytes).decoded);
    // The bytes are the photograph's own, as stored.
    std::ifstream in(path, std::ios::binary);
    const Bytes source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(std::search(source.begin(), source.end(), got.bytes.begin(), got.bytes.end()), source.end());
}

}  // namespace

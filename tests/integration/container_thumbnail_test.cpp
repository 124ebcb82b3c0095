// The thumbnail of IFD1 comes out of every container as it does out of the
// JPEG file: the Exif's offsets count from its own TIFF header wherever that
// lies, in the file or rebuilt in memory.
#include <gtest/gtest.h>

#include <string>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

struct Thumbnail {
    int32_t result;
    uint32_t kind;
    Bytes bytes;
};

Thumbnail ThumbnailOf(const std::string& path) {
    const std::u16string path16(path.begin(), path.end());
    Thumbnail out{
        vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, const_cast<char16_t*>(path16.c_str())), 0, {}};
    ThumbnailRequest request{0, 0, nullptr};
    if (out.result >= 0 && vkbBegin(VKB_CMD_GET_THUMBNAIL, &request) == 0 && request.size > 0) {
        out.kind = request.kind;
        out.bytes.resize(static_cast<size_t>(request.size));
        request.buffer = out.bytes.data();
        EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), 0);
    }
    return out;
}

TEST(ContainerThumbnailTest, RealFilesGiveTheJpegsThumbnail) {
    const Thumbnail jpeg = ThumbnailOf(std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg");
    ASSERT_GE(jpeg.result, 0);
    ASSERT_EQ(jpeg.kind, VKB_THUMBNAIL_JPEG);
    ASSERT_GT(jpeg.bytes.size(), 1000u);
    for (const char* name : {"canon_40d.heic", "canon_40d_heifenc.heic", "canon_40d.avif", "canon_40d.png",
                             "canon_40d.webp", "canon_40d.jxl", "canon_40d_cjxl.jxl"}) {
        SCOPED_TRACE(name);
        const Thumbnail thumbnail = ThumbnailOf(std::string(VKB_TEST_DATA_DIR) + "/" + name);
        EXPECT_EQ(thumbnail.result, jpeg.result);
        EXPECT_EQ(thumbnail.kind, jpeg.kind);
        EXPECT_EQ(thumbnail.bytes, jpeg.bytes);
    }
}

// A TIFF-strip thumbnail, rebuilt from strips that lie at offsets from the
// TIFF header: in the file (HEIF, WebP), rebuilt in memory (a zTXt profile,
// a brob box, extents in pieces).
TEST(ContainerThumbnailTest, StripThumbnailsFromTheirOwnHeader) {
    TiffBuilder tiff(Order::kBig);
    Ifd& ifd1 = tiff.NewIfd();
    const Bytes strip(8 * 8, 0x80);
    const int blob = tiff.AddBlob(strip);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    ifd1.Short(0x0100, {8}).Short(0x0101, {8}).Short(0x0103, {1}).Short(0x0106, {1});
    ifd1.BlobOffset(0x0111, blob).Long(0x0117, {static_cast<uint32_t>(strip.size())});
    tiff.SetThumbnailIfd(ifd1);
    const Bytes bytes = tiff.Build();

    const Thumbnail jpeg = ThumbnailOf(WriteTempFile("strips.jpg", WrapInJpeg(bytes)));
    ASSERT_EQ(jpeg.kind, VKB_THUMBNAIL_TIFF);
    ASSERT_GT(jpeg.bytes.size(), strip.size());
    HeifLayout pieces;
    pieces.extents = 4;
    const std::pair<const char*, Bytes> files[] = {
        {"HEIC", WrapInHeif(OffsetPrefixed(bytes))},
        {"HEIC in pieces", WrapInHeif(OffsetPrefixed(bytes), pieces)},
        {"WebP", WrapInWebp(bytes, true)},
        {"PNG zTXt", WrapInPng(bytes, PngExif::kZtxtHex)},
        {"JPEG XL brob", WrapInJxl(OffsetPrefixed(bytes), true)},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        const Thumbnail thumbnail = ThumbnailOf(WriteTempFile("strips.bin", file));
        EXPECT_EQ(thumbnail.result, jpeg.result);
        EXPECT_EQ(thumbnail.kind, VKB_THUMBNAIL_TIFF);
        EXPECT_EQ(thumbnail.bytes, jpeg.bytes);
    }
}

}  // namespace
}  // namespace vkbtest

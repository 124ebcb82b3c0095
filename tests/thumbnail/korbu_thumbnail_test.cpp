// korbu's thumbnail writer: a file path as given, a folder by the bytes; the
// frame size korbu's pages give a JPEG thumbnail, beside libjpeg's; and the
// PNG image they show of a TIFF one, beside libpng's reading of it.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/jpeg_frame.h"
#include "strip_files.h"
#include "temp_folder.h"
#include "outputs/thumbnail_command.h"
#include "thumbnail_support.h"
#include "outputs/tiff_to_png.h"

using namespace vkbtest;

namespace {

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new, empty folder below `temp`.
std::string Folder(const korbutest::TempFolder& temp, const std::string& name) {
    const std::string path = temp.path() + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace

// A folder receives the thumbnail under the name its bytes call for: the
// Olympus sample's IFD1 has no Compression entry (kind 0), but its bytes
// are a JPEG stream.
TEST(KorbuThumbnail, WritesIntoAFolderByItsBytesOrToAPath) {
    const korbutest::TempFolder temp;
    struct Case {
        std::string source;
        const char* fileName;
    } cases[] = {
        {std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg", "Thumbnail.jpg"},
        {std::string(VKB_SAMPLES_DIR) + "/Olympus_C8080WZ.jpg", "Thumbnail.jpg"},
        {temp.Write("strips.jpg", BuildStripFile(Order::kBig, {}).file), "Thumbnail.tif"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string& source = c.source;
        const Fetched expected = OpenAndFetch(source);
        ASSERT_EQ(expected.fetched, 0);

        const std::string folder = Folder(temp, "folder" + std::to_string(n));
        ASSERT_TRUE(korbu::WriteThumbnail(source, folder));
        EXPECT_EQ(ReadFile(folder + "/" + c.fileName), expected.bytes);

        // A folder named with a '/' at its end is made.
        const std::string made = temp.path() + "/made" + std::to_string(n) + "/below/";
        ASSERT_TRUE(korbu::WriteThumbnail(source, made));
        EXPECT_EQ(ReadFile(made + c.fileName), expected.bytes);

        const std::string file = Folder(temp, "file" + std::to_string(n)) + "/chosen.bin";
        ASSERT_TRUE(korbu::WriteThumbnail(source, file));
        EXPECT_EQ(ReadFile(file), expected.bytes);
        ++n;
    }
}

// A name whose extension promises another format than the bytes: written
// as asked, with a warning; a name that promises nothing, or the right
// format, gets none.
TEST(KorbuThumbnail, WarnsWhenTheNameSaysAnotherFormat) {
    const korbutest::TempFolder temp;
    const std::string strips = temp.Write("strips.jpg", BuildStripFile(Order::kLittle, {}).file);
    const std::string jpeg = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";
    struct Case {
        std::string source;
        std::string name;
        const char* warning;  // nullptr: none
    } cases[] = {
        {strips, "t.jpg", "the thumbnail is a TIFF image, but the name says JPEG"},
        {strips, "t.JPEG", "the thumbnail is a TIFF image, but the name says JPEG"},
        {jpeg, "t.tif", "the thumbnail is a JPEG image, but the name says TIFF"},
        // Names of the other image formats promise those.
        {jpeg, "t.png", "the thumbnail is a JPEG image, but the name says PNG"},
        {strips, "t.Png", "the thumbnail is a TIFF image, but the name says PNG"},
        {jpeg, "t.webp", "the thumbnail is a JPEG image, but the name says WebP"},
        {jpeg, "t.heic", "the thumbnail is a JPEG image, but the name says HEIF"},
        {jpeg, "t.gif", "the thumbnail is a JPEG image, but the name says GIF"},
        {jpeg, "t.jxl", "the thumbnail is a JPEG image, but the name says JPEG XL"},
        {strips, "t.tif", nullptr},
        {strips, "t.TIFF", nullptr},
        {jpeg, "t.jpg", nullptr},
        {jpeg, "t.jfif", nullptr},
        {jpeg, "t.bin", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenAndFetch(c.source).fetched, 0);
        const std::string target = temp.path() + "/" + c.name;
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(korbu::WriteThumbnail(c.source, target));
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("thumbnail written to " + target), std::string::npos) << out;
        const std::string expected =
            c.warning == nullptr ? "" : "korbu: warning: " + target + ": " + c.warning + "\n";
        EXPECT_EQ(err, expected);
        EXPECT_EQ(ReadFile(target), OpenAndFetch(c.source).bytes);
    }
}

TEST(KorbuThumbnail, FailuresWriteNothing) {
    const korbutest::TempFolder temp;
    // No thumbnail: nothing to write.
    const std::string folder = Folder(temp, "none");
    ASSERT_GE(OpenAndFetch(std::string(VKB_SAMPLES_DIR) + "/Jobagent.tiff").opened, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(korbu::WriteThumbnail("Jobagent.tiff", folder));
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Jobagent.tiff"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // A target that cannot be created is named.
    ASSERT_EQ(OpenAndFetch(std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg").fetched, 0);
    const std::string missing = folder + "/no/such/folder/t.jpg";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(korbu::WriteThumbnail("Canon_40D.jpg", missing));
    const std::string cannot = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(cannot.find(missing), std::string::npos) << cannot;
}

// Every JPEG thumbnail among the samples: the frame size read from its
// header is the size libjpeg decodes.
TEST(KorbuThumbnail, FrameSizeOfEverySampleJpegThumbnailIsLibjpegs) {
    int checked = 0;
    for (const auto& item : std::filesystem::directory_iterator(VKB_SAMPLES_DIR)) {
        const Fetched fetched = OpenAndFetch(item.path().string());
        if (fetched.fetched != 0 || fetched.kind != VKB_THUMBNAIL_JPEG) continue;
        SCOPED_TRACE(item.path().string());
        const JpegImage decoded = DecodeWithLibjpeg(fetched.bytes);
        ASSERT_TRUE(decoded.decoded) << decoded.error;
        const std::optional<vkbclient::ImageSize> size = vkbclient::JpegFrameSize(fetched.bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(static_cast<uint32_t>(size->width), decoded.width);
        EXPECT_EQ(static_cast<uint32_t>(size->height), decoded.height);
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

namespace {

// A PNG file decoded by libpng as 8-bit RGBA.
struct Decoded {
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Decoded DecodePng(const std::vector<uint8_t>& file) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return d;
    image.format = PNG_FORMAT_RGBA;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    d.ok = png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr) != 0;
    d.width = image.width;
    d.height = image.height;
    return d;
}

}  // namespace

// The pages show a rebuilt TIFF thumbnail as PNG: every pixel as the strips
// hold it, grey or RGB, in one strip or several, in either byte order.
TEST(KorbuTiffToPng, KeepsEveryPixelOfARebuiltThumbnail) {
    struct Case {
        const char* what;
        Order order;
        StripShape shape;
    } cases[] = {
        {"RGB, big-endian", Order::kBig, {}},
        {"grey in three strips, little-endian", Order::kLittle,
         [] {
             StripShape s;
             s.width = 5;
             s.height = 3;
             s.samples = 1;
             s.strips = 3;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StripFile file = BuildStripFile(c.order, c.shape);
        const Fetched fetched = OpenBytes("strips.jpg", file.file);
        ASSERT_EQ(fetched.fetched, 0);
        ASSERT_EQ(fetched.kind, VKB_THUMBNAIL_TIFF);
        std::string error;
        const std::optional<korbu::PngImage> png = korbu::TiffToPng(fetched.bytes, error);
        ASSERT_TRUE(png) << error;
        EXPECT_EQ(png->size.width, static_cast<int32_t>(c.shape.width));
        EXPECT_EQ(png->size.height, static_cast<int32_t>(c.shape.height));
        const Decoded decoded = DecodePng(png->bytes);
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(decoded.width, c.shape.width);
        ASSERT_EQ(decoded.height, c.shape.height);
        for (size_t pixel = 0; pixel < size_t{c.shape.width} * c.shape.height; ++pixel) {
            for (size_t channel = 0; channel < 3; ++channel) {
                const size_t sample = c.shape.samples == 3 ? pixel * 3 + channel : pixel;
                ASSERT_EQ(decoded.rgba[pixel * 4 + channel], file.pixels[sample]) << pixel << " " << channel;
            }
            ASSERT_EQ(decoded.rgba[pixel * 4 + 3], 255);
        }
    }
}

// A grey image directory that claims 60000 x 60000 pixels and holds 16
// bytes: a TIFF's first one, or a JPEG's thumbnail directory.
Bytes HugeClaim(bool asThumbnail) {
    TiffBuilder tiff;
    const int strip = tiff.AddBlob(Bytes(16, 0x80));
    Ifd* directory = &tiff.Ifd0();
    if (asThumbnail) {
        tiff.Ifd0().Ascii(0x010F, "Maker");
        directory = &tiff.NewIfd();
        tiff.SetThumbnailIfd(*directory);
    }
    Ifd& image = *directory;
    image.Short(kImageWidth, {60000}).Short(kImageLength, {60000}).Short(kBitsPerSample, {8});
    image.Short(kCompression, {1}).Short(kPhotometric, {1}).BlobOffset(kStripOffsets, strip);
    image.Short(kSamplesPerPixel, {1}).Short(kRowsPerStrip, {60000}).Long(kStripByteCounts, {16});
    return asThumbnail ? WrapInJpeg(tiff.Build()) : tiff.Build();
}

TEST(KorbuTiffToPng, RefusesWhatItCannotShowWithAReason) {
    // The library no longer rebuilds such a thumbnail (its pixels are more
    // than the file holds); the TIFF is built here instead.
    const Fetched huge = OpenBytes("huge.jpg", HugeClaim(true));
    EXPECT_GE(huge.opened, 0);
    EXPECT_EQ(huge.fetched, VKB_E_NO_THUMBNAIL);
    const Bytes tiny = {'I', 'I', 0x2A, 0x00, 8, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes tiff;
        const char* reason;
    } cases[] = {
        {"no directory", tiny, nullptr},
        {"not a TIFF", {0xFF, 0xD8, 0xFF, 0xD9}, nullptr},
        {"nothing", {}, nullptr},
        {"more pixels than a thumbnail has", HugeClaim(false), "the image claims 60000 x 60000 pixels"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(korbu::TiffToPng(c.tiff, error)) << c.what;
        EXPECT_NE(error, "") << c.what;
        if (c.reason != nullptr) {
            EXPECT_EQ(error, c.reason) << c.what;
        }
    }
}

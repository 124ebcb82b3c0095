// The thumbnails of the real photographs in samples/: each JPEG stream
// decodes with libjpeg, each rebuilt TIFF opens in libtiff.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "thumbnail_support.h"

using namespace vkbtest;

namespace {

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SampleCase {
    const char* file;
    int32_t fetched;  // 0, or -108 for none
    uint32_t kind;
};

// What each sample's thumbnail directory holds, as read from the files.
const SampleCase kSamples[] = {
    {"Canon_40D.jpg", 0, 6},
    {"Canon_40D_photoshop_import.jpg", 0, 6},
    {"Fujifilm_FinePix_E500.jpg", VKB_E_NO_THUMBNAIL, 0},  // IFD0 links to no IFD1
    {"Kodak_CX7530.jpg", 0, 6},
    {"Nikon_D70.jpg", 0, 6},
    {"Olympus_C8080WZ.jpg", 0, 0},  // no Compression entry
    // Compression 1, but no strips: JPEGInterchangeFormat names a JPEG
    // stream, which is handed out as it is.
    {"Ricoh_Caplio_RR330.jpg", 0, 6},
    {"long_description.jpg", 0, 0},  // no Compression entry
    {"Picoawards.tiff", VKB_E_NO_THUMBNAIL, 0},
    {"Jobagent.tiff", VKB_E_NO_THUMBNAIL, 0},
};

}  // namespace

TEST(SampleThumbnails, DecodeWithTheirOwnLibraries) {
    for (const SampleCase& c : kSamples) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(VKB_SAMPLES_DIR) + "/" + c.file;
        const Fetched got = OpenAndFetch(path);
        ASSERT_GE(got.opened, 0);
        ASSERT_EQ(got.fetched, c.fetched);
        if (c.fetched != 0) continue;
        EXPECT_EQ(got.kind, c.kind);
        if (got.kind == VKB_THUMBNAIL_TIFF) {
            const TiffImage image = ReadWithLibtiff(WriteTempFile("sample.tif", got.bytes));
            ASSERT_TRUE(image.opened);
            EXPECT_GT(image.width, 0u);
            EXPECT_GT(image.height, 0u);
            EXPECT_EQ(image.pixels.size(), size_t{image.width} * image.height * image.samples);
            // The strips are the photograph's own bytes.
            const Bytes source = ReadFile(path);
            EXPECT_NE(std::search(source.begin(), source.end(), image.pixels.begin(), image.pixels.end()),
                      source.end());
        } else {
            const JpegImage image = DecodeWithLibjpeg(got.bytes);
            EXPECT_TRUE(image.decoded) << image.error;
            EXPECT_GT(image.width, 0u);
            EXPECT_GT(image.height, 0u);
        }
    }
}

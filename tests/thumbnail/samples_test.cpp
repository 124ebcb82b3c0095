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
    // stream, which the rebuilt TIFF carries at the rewritten offset.
    {"Ricoh_Caplio_RR330.jpg", 0, 1},
    {"long_description.jpg", 0, 0},  // no Compression entry
    {"Picoawards.tiff", VKB_E_NO_THUMBNAIL, 0},
    {"Jobagent.tiff", VKB_E_NO_THUMBNAIL, 0},
};

// The first value of a LONG or SHORT entry of a little-endian rebuilt TIFF.
bool FindTag(const Bytes& tiff, uint16_t tag, uint32_t* value) {
    const uint16_t count = static_cast<uint16_t>(tiff[8] | tiff[9] << 8);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = &tiff[10 + 12 * i];
        if ((e[0] | e[1] << 8) != tag) continue;
        const uint16_t type = static_cast<uint16_t>(e[2] | e[3] << 8);
        *value = type == 3 ? (e[8] | e[9] << 8) : (e[8] | e[9] << 8 | e[10] << 16 | uint32_t{e[11]} << 24);
        return true;
    }
    return false;
}

bool HasTag(const Bytes& tiff, uint16_t tag) {
    uint32_t v;
    return FindTag(tiff, tag, &v);
}

uint32_t TagValue(const Bytes& tiff, uint16_t tag) {
    uint32_t v = 0;
    EXPECT_TRUE(FindTag(tiff, tag, &v)) << "tag " << tag;
    return v;
}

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
        if (got.kind == VKB_THUMBNAIL_TIFF && !HasTag(got.bytes, 0x0111)) {
            // No strips: the stream JPEGInterchangeFormat names is the strip.
            const uint32_t at = TagValue(got.bytes, 0x0201);
            const uint32_t length = TagValue(got.bytes, 0x0202);
            ASSERT_LE(uint64_t{at} + length, got.bytes.size());
            const JpegImage image = DecodeWithLibjpeg(Bytes(got.bytes.begin() + at, got.bytes.begin() + at + length));
            EXPECT_TRUE(image.decoded) << image.error;
        } else if (got.kind == VKB_THUMBNAIL_TIFF) {
            const TiffImage image = ReadWithLibtiff(WriteTempFile("sample.tif", got.bytes));
            ASSERT_TRUE(image.opened);
            EXPECT_GT(image.width, 0u);
            EXPECT_GT(image.height, 0u);
            EXPECT_EQ(image.pixels.size(), size_t{image.width} * image.height * image.samples);
            // The strips are the photograph's own bytes.
            const Bytes source = ReadFile(path);
            EXPECT_NE(std::search(source.begin(), source.end(), image.pixels.begin(),
                                  image.pixels.end()),
                      source.end());
        } else {
            const JpegImage image = DecodeWithLibjpeg(got.bytes);
            EXPECT_TRUE(image.decoded) << image.error;
            EXPECT_GT(image.width, 0u);
            EXPECT_GT(image.height, 0u);
        }
    }
}

// The metadata blocks through the C interface: the default context, which
// reads none of them without VKB_OPEN_ALL_METADATA, answers on the
// metadata fixtures exactly as before they were looked for; a context's
// record names the XMP sidecar it read.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

// The count of the default context's Open and an FNV-1a fingerprint of its
// raw enumeration: every entry's 12 bytes and the first 4 KiB of its value
// area, the rest of the area as it was filled before.
struct Fingerprint {
    int32_t count;
    uint64_t hash;
};

Fingerprint DefaultOpen(const std::string& path) {
    std::u16string wide(path.begin(), path.end());
    Fingerprint fp{vkbBegin(VKB_CMD_OPEN, wide.data()), 14695981039346656037ull};
    if (fp.count <= 0) return fp;
    constexpr int32_t kLimit = 4096;
    EnumerationRequest limits{0, 0, kLimit};
    EXPECT_EQ(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits), fp.count);
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + kLimit);
    for (int32_t i = 0; i < fp.count; ++i) {
        std::fill(record.begin(), record.end(), 0xAB);
        EXPECT_GE(vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data()), 0);
        for (uint8_t b : record) fp.hash = (fp.hash ^ b) * 1099511628211ull;
    }
    return fp;
}

struct DefaultCase {
    const char* file;
    Fingerprint before;  // what the library answered before it looked for metadata blocks
};

// The fingerprint of no entries at all: the hash's starting value.
constexpr uint64_t kNothing = 0xCBF29CE484222325ull;
// The JPEG fixtures carry one sample's Exif, unchanged by the writer.
constexpr Fingerprint kSampleExif{50, 0x993833511663FEF1ull};

TEST(MetadataPlaces, TheDefaultContextAnswersAsBeforeOnEveryFixture) {
    const std::vector<DefaultCase> cases = {
        {"jpeg_xmp.jpg", kSampleExif},
        {"jpeg_xmp_extended.jpg", kSampleExif},
        {"jpeg_iptc_latin1.jpg", kSampleExif},
        {"jpeg_iptc_utf8.jpg", kSampleExif},
        {"jpeg_icc.jpg", kSampleExif},
        {"jpeg_no_exif.jpg", {VKB_E_NOT_EXIF, kNothing}},
        {"tiff_all.tif", {11, 0x376BA53C8D238030ull}},
        {"dng_like.dng", {13, 0x14BAB3E09144ACABull}},
        {"png_xmp_icc.png", {VKB_E_NOT_EXIF, kNothing}},
        {"png_xmp_only.png", {VKB_E_NOT_EXIF, kNothing}},
        {"webp_xmp_icc.webp", {VKB_E_NOT_EXIF, kNothing}},
        {"heic_xmp.heic", {VKB_E_NOT_EXIF, kNothing}},
        // The Exif of tests/data/canon_40d.jxl, which they carry unchanged.
        {"jxl_xml.jxl", {50, 0x775097FE883DB0F1ull}},
        {"jxl_brob.jxl", {50, 0x775097FE883DB0F1ull}},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Fingerprint now = DefaultOpen(std::string(VKB_TEST_DATA_DIR) + "/metadata/" + c.file);
        EXPECT_EQ(now.count, c.before.count);
        EXPECT_EQ(now.hash, c.before.hash);
        // With the sidecar option alone nothing changes either: the default
        // context reads no metadata to join it to.
        const std::string path = std::string(VKB_TEST_DATA_DIR) + "/metadata/" + c.file;
        std::u16string wide(path.begin(), path.end());
        EXPECT_EQ(vkbBegin(VKB_CMD_OPEN | VKB_OPEN_XMP_SIDECAR, wide.data()), c.before.count);
    }
}

std::string Copy(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    Bytes bytes;
    for (int c; in && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    if (in) std::fclose(in);
    FILE* out = std::fopen(to.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    return to;
}

nlohmann::json ContainerRecord(VkbContext* context) {
    std::string record(static_cast<size_t>(vkbContextRecord(context, VKB_RECORD_CONTAINER, nullptr, 0)),
                       '\0');
    vkbContextRecord(context, VKB_RECORD_CONTAINER, record.data(), record.size());
    return nlohmann::json::parse(record);
}

TEST(MetadataPlaces, TheRecordNamesTheSidecarReadAndOnlyWhenAskedFor) {
    const std::string folder = NewTempFolder("places");
    const std::string photo =
        Copy(std::string(VKB_TEST_DATA_DIR) + "/metadata/jpeg_icc.jpg", folder + "/photo.jpg");
    const std::string sidecar = folder + "/photo.xmp";
    WriteTempFile("places/photo.xmp", Bytes{'<', 'x', '/', '>'});
    VkbContext* context = vkbContextCreate();
    ASSERT_NE(context, nullptr);
    std::u16string wide(photo.begin(), photo.end());

    EXPECT_EQ(vkbContextBegin(context, VKB_CMD_OPEN | VKB_OPEN_XMP_SIDECAR, wide.data()), kSampleExif.count);
    nlohmann::json record = ContainerRecord(context);
    EXPECT_EQ(record.value("xmp_sidecar", ""), sidecar);
    EXPECT_EQ(record["container"], "jpeg");

    EXPECT_EQ(vkbContextBegin(context, VKB_CMD_OPEN, wide.data()), kSampleExif.count);
    EXPECT_FALSE(ContainerRecord(context).contains("xmp_sidecar"));

    // Bytes in memory have no place beside them.
    const Bytes bytes = {0xFF, 0xD8, 0xFF, 0xD9};
    EXPECT_EQ(vkbContextOpenMemory(context, bytes.data(), bytes.size(), VKB_OPEN_XMP_SIDECAR),
              VKB_E_NOT_EXIF);
    EXPECT_FALSE(ContainerRecord(context).contains("xmp_sidecar"));
    vkbContextDestroy(context);
}

}  // namespace
}  // namespace vkbtest

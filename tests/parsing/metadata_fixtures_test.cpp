// The blocks of metadata each container hands, over the files of
// tests/data/metadata made by another writer (their README says how), and
// the samples that carry some.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata_support.h"

namespace vkbtest {
namespace {

using vkb::MetadataFormat;

struct ExpectedBlock {
    MetadataFormat format;
    size_t size;
    std::string start;  // the block's first bytes
};

struct FixtureCase {
    const char* file;  // in tests/data/metadata, or a path from the source tree's root
    int32_t result;    // of the Open: the blocks come with or without Exif
    std::vector<ExpectedBlock> blocks;
};

const std::string kPacket = "<?xpacket begin=";
// The ICC profile the fixtures carry: its size, then its preferred CMM.
const std::string kProfile = std::string("\0\0\x02\x44", 4) + "argl";
const std::string kSampleProfile = std::string("\0\0\x0C\x48", 4) + "Lino";

const std::vector<FixtureCase>& FixtureCases() {
    static const std::vector<FixtureCase> cases = {
        {"jpeg_xmp.jpg", 0, {{MetadataFormat::kXmp, 4145, kPacket}}},
        // The main packet, then its extension, joined from two segments.
        {"jpeg_xmp_extended.jpg",
         0,
         {{MetadataFormat::kXmp, 3045, kPacket}, {MetadataFormat::kXmpExtension, 80366, "<x:xmpmeta"}}},
        // The IIM stream of resource 0x0404, in Latin-1 without a coded
        // character set, and in UTF-8 behind one (record 1, ESC % G).
        {"jpeg_iptc_latin1.jpg", 0, {{MetadataFormat::kIptc, 212, "\x1C\x02\x05\x00\x07Harbour"}}},
        {"jpeg_iptc_utf8.jpg", 0, {{MetadataFormat::kIptc, 230, "\x1C\x01\x5A\x00\x03\x1B%G"}}},
        {"jpeg_icc.jpg", 0, {{MetadataFormat::kIccProfile, 580, kProfile}}},
        {"jpeg_no_exif.jpg",
         VKB_E_NOT_EXIF,
         {{MetadataFormat::kXmp, 2859, kPacket},
          {MetadataFormat::kIptc, 19, "\x1C\x02\x05\x00\x07No Exif"},
          {MetadataFormat::kIccProfile, 580, kProfile}}},
        {"tiff_all.tif",
         0,
         {{MetadataFormat::kXmp, 2983, kPacket},
          {MetadataFormat::kIptc, 28,
           "\x1C\x02\x05\x00\x06"
           "A TIFF"},
          {MetadataFormat::kIccProfile, 580, kProfile}}},
        {"dng_like.dng",
         0,
         {{MetadataFormat::kXmp, 2983, kPacket}, {MetadataFormat::kIccProfile, 580, kProfile}}},
        // iCCP comes before iTXt in the file.
        {"png_xmp_icc.png",
         VKB_E_NOT_EXIF,
         {{MetadataFormat::kIccProfile, 580, kProfile}, {MetadataFormat::kXmp, 558, kPacket}}},
        {"png_xmp_only.png", VKB_E_NOT_EXIF, {{MetadataFormat::kXmp, 437, kPacket}}},
        {"webp_xmp_icc.webp",
         VKB_E_NOT_EXIF,
         {{MetadataFormat::kIccProfile, 580, kProfile}, {MetadataFormat::kXmp, 2983, kPacket}}},
        {"heic_xmp.heic", VKB_E_NOT_EXIF, {{MetadataFormat::kXmp, 2983, kPacket}}},
        // One packet, in an 'xml ' box and Brotli compressed in a 'brob' box.
        {"jxl_xml.jxl", 0, {{MetadataFormat::kXmp, 562, kPacket}}},
        {"jxl_brob.jxl", 0, {{MetadataFormat::kXmp, 562, kPacket}}},
        // Files of other writers that hold a profile, or nothing but Exif.
        {"samples/Canon_40D.jpg", 0, {{MetadataFormat::kIccProfile, 3144, kSampleProfile}}},
        {"samples/Nikon_D70.jpg",
         0,
         {{MetadataFormat::kXmp, 5208, kPacket}, {MetadataFormat::kIccProfile, 3144, kSampleProfile}}},
        {"samples/Picoawards.tiff", 0, {}},
        // A profile in the primary item's 'colr' property.
        {"tests/data/canon_40d_avifenc.avif", 0, {{MetadataFormat::kIccProfile, 3144, kSampleProfile}}},
        {"tests/data/canon_40d_heifenc.heic", 0, {{MetadataFormat::kIccProfile, 3144, kSampleProfile}}},
        // A JPEG XL codestream keeps its colour encoding inside: no box for it.
        {"tests/data/canon_40d_cjxl.jxl", 0, {}},
        {"tests/data/canon_40d.heic", 0, {}},
    };
    return cases;
}

std::string FixturePath(const std::string& file) {
    if (file.find('/') != std::string::npos) return std::string(VKB_SOURCE_DIR) + "/" + file;
    return std::string(VKB_TEST_DATA_DIR) + "/metadata/" + file;
}

TEST(MetadataFixtures, EachContainerHandsItsBlocksInFileOrder) {
    for (const FixtureCase& c : FixtureCases()) {
        SCOPED_TRACE(c.file);
        const OpenedBlocks opened = BlocksOfFile(FixturePath(c.file));
        EXPECT_EQ(opened.result, c.result);
        ASSERT_EQ(opened.blocks.size(), c.blocks.size());
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            SCOPED_TRACE(i);
            const SeenBlock& seen = opened.blocks[i];
            const ExpectedBlock& expected = c.blocks[i];
            EXPECT_EQ(seen.format, expected.format);
            EXPECT_EQ(seen.origin, vkb::MetadataOrigin::kFile);
            EXPECT_EQ(seen.bytes.size(), expected.size);
            ASSERT_GE(seen.bytes.size(), expected.start.size());
            EXPECT_EQ(std::string(seen.bytes.begin(), seen.bytes.begin() + expected.start.size()),
                      expected.start);
        }
    }
}

TEST(MetadataFixtures, TheExtensionCarriesTheGuidTheMainPacketNames) {
    const OpenedBlocks opened = BlocksOfFile(FixturePath("jpeg_xmp_extended.jpg"));
    ASSERT_EQ(opened.blocks.size(), 2u);
    const std::string guid = opened.blocks[1].guid;
    EXPECT_EQ(guid, "33517B159D79DE9CF77382C6D99C4494");
    const std::string main(opened.blocks[0].bytes.begin(), opened.blocks[0].bytes.end());
    EXPECT_NE(main.find("<xmpNote:HasExtendedXMP>" + guid + "<"), std::string::npos);
    // The joined extension is one whole document: its end is the packet's.
    const std::string extension(opened.blocks[1].bytes.begin(), opened.blocks[1].bytes.end());
    EXPECT_NE(extension.find("word07999"), std::string::npos);
    EXPECT_EQ(extension.substr(extension.size() - 13), "</x:xmpmeta>\n");
}

TEST(MetadataFixtures, AVisitorThatWantsNoMetadataIsHandedNone) {
    for (const FixtureCase& c : FixtureCases()) {
        SCOPED_TRACE(c.file);
        const OpenedBlocks opened = BlocksOfFile(FixturePath(c.file), false);
        EXPECT_EQ(opened.result, c.result);
        EXPECT_TRUE(opened.blocks.empty());
    }
}

}  // namespace
}  // namespace vkbtest

// Real files written by other tools, each holding the Exif of the same
// camera photograph (samples/Canon_40D.jpg): every one gives exactly the
// entries of the JPEG file, raw field for raw field. tests/data/README.md
// tells how each was made.
#include <gtest/gtest.h>

#include "container_support.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

Opened OpenFile(const std::string& path) {
    Opened opened;
    opened.result = OpenPath(path, opened.visitor, opened.store);
    return opened;
}

TEST(ContainerFilesTest, TheSameExifInEveryContainerGivesTheJpegsEntries) {
    const Opened jpeg = OpenFile(std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg");
    ASSERT_EQ(jpeg.result, 0);
    ASSERT_GT(jpeg.store.EntryCount(), 40);
    for (const char* name : {"canon_40d.heic", "canon_40d_heifenc.heic", "canon_40d.avif",
                             "canon_40d_avifenc.avif", "canon_40d.png", "canon_40d_imagemagick.png",
                             "canon_40d.webp", "canon_40d.jxl", "canon_40d_cjxl.jxl"}) {
        SCOPED_TRACE(name);
        const Opened opened = OpenFile(std::string(VKB_TEST_DATA_DIR) + "/" + name);
        ASSERT_EQ(opened.result, 0);
        EXPECT_EQ(Kinds(opened), Kinds(jpeg));
        EXPECT_EQ(RawEntries(opened), RawEntries(jpeg));
    }
}

TEST(ContainerFilesTest, ABareJpegXlCodestreamHasNoExif) {
    const Opened opened = OpenFile(std::string(VKB_TEST_DATA_DIR) + "/codestream.jxl");
    EXPECT_EQ(opened.result, VKB_E_NOT_EXIF);
    EXPECT_TRUE(opened.store.Empty());
}

}  // namespace
}  // namespace vkbtest

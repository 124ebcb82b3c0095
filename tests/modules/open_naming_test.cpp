// What an Open takes from the loaded module: the tag's name, "0x%04x" for
// Interoperability entries, GPS numbers outside the GPS directory and tags
// the module does not name, and the NoValueText for a value too large to
// read.
#include <gtest/gtest.h>

#include <string>

#include "interface/context.h"
#include "platform/text_encoding.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

using vkbtest::Order;
using vkbtest::TiffBuilder;

TEST(OpenNaming, NamesEntriesFromTheModule) {
    for (Order order : {Order::kLittle, Order::kBig}) {
        TiffBuilder tiff(order);
        vkbtest::Ifd& ifd0 = tiff.Ifd0();
        vkbtest::Ifd& exif = tiff.NewIfd();
        vkbtest::Ifd& interop = tiff.NewIfd();
        ifd0.Ascii(0x0110, "Camera");
        ifd0.RawEntry(0x0001, 4, 1u << 29, 0x100);  // 2^31 bytes: not read
        ifd0.Ascii(0x0131, "no name in the module");
        ifd0.Pointer(0x8769, exif);
        exif.Pointer(0xA005, interop);
        interop.Ascii(0x0001, "R98");
        const std::string path = vkbtest::WriteTempFile("naming.tif", tiff.Build());
        const std::u16string wide = vkb::Utf8ToUtf16(path);

        vkb::Context context;
        const std::u16string module = vkb::Utf8ToUtf16(VKB_TEST_MODULE);
        const InitializeRequest load{module.c_str()};
        ASSERT_EQ(context.Initialize(&load), 0);
        ASSERT_EQ(context.Begin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str())), 6);
        const auto& dirs = context.published().directories;
        ASSERT_EQ(dirs.size(), 3u);
        EXPECT_EQ(dirs[0][0].name, "Model");
        EXPECT_EQ(dirs[0][0].kind, vkb::kIfdTiff);
        EXPECT_EQ(dirs[0][0].tag, 0x0110);
        // Tag 1 of IFD0 is no GPS tag: the module's string 1 is not its name.
        EXPECT_EQ(dirs[0][1].name, "0x0001");
        EXPECT_EQ(dirs[0][1].value, "(no value)");
        EXPECT_EQ(dirs[0][2].name, "0x0131");
        EXPECT_EQ(dirs[2][0].kind, vkb::kIfdInteroperability);
        EXPECT_EQ(dirs[2][0].name, "0x0001") << "whatever the module holds for string 1";
    }
}

TEST(OpenNaming, WithoutAModuleOnlyRawFieldsAreFilled) {
    TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x0110, "Camera");
    const std::string path = vkbtest::WriteTempFile("unnamed.tif", tiff.Build());
    const std::u16string wide = vkb::Utf8ToUtf16(path);
    vkb::Context context;
    // The open succeeds without a module, and its one entry is still counted.
    ASSERT_EQ(context.Begin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str())), 1);
    const vkb::Entry& entry = context.published().directories[0][0];
    // The tag number stays 0 as well as the name staying empty; only rawTag carries what the file
    // says.
    EXPECT_EQ(entry.tag, 0);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_EQ(entry.rawTag, 0x0110);
}

}  // namespace

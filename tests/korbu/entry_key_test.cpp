// English keys by directory: the generated table of the English module's
// names, the Interoperability names of korbu's own, and the number for a
// tag without a name; and names found back from keys.
#include <gtest/gtest.h>

#include <string>

#include "listings/entry_key.h"
#include "tag_names.h"
#include "vkbcore.h"

namespace {

using korbu::EntryKey;

TEST(EntryKey, NamesDependOnTheDirectory) {
    struct Case {
        uint32_t kind;
        uint16_t tag;
        const char* key;
    } cases[] = {
        {VKB_KIND_TIFF, 0x010F, "Make"},
        {VKB_KIND_THUMBNAIL, 0x0201, "JPEGInterchangeFormat"},
        {VKB_KIND_EXIF, 0x9003, "DateTimeOriginal"},
        {VKB_KIND_EXIF, 0xA434, "LensModel"},
        {VKB_KIND_GPS, 0x0002, "GPSLatitude"},
        {VKB_KIND_GPS, 0x001D, "GPSDateStamp"},
        {VKB_KIND_INTEROPERABILITY, 0x0001, "InteroperabilityIndex"},
        {VKB_KIND_INTEROPERABILITY, 0x0002, "InteroperabilityVersion"},
        {VKB_KIND_INTEROPERABILITY, 0x1001, "RelatedImageWidth"},
        // A GPS number outside the GPS directory, and the other way round,
        // is a tag without a name there.
        {VKB_KIND_TIFF, 0x0002, "0x0002"},
        {VKB_KIND_INTEROPERABILITY, 0x0003, "0x0003"},
        {VKB_KIND_GPS, 0x010F, "0x010f"},
        {VKB_KIND_EXIF, 0xBEEF, "0xbeef"},
        {VKB_KIND_TIFF, 0xFFFF, "0xffff"},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryKey(c.kind, c.tag).view(), c.key) << c.tag;
}

// Every row of the generated table is a key of its own, in its directory,
// and is found back from its name in any case.
TEST(EntryKey, EveryEnglishNameIsAKeyFoundBackFromItsName) {
    ASSERT_GT(std::size(kEnglishTagNames), 150u);
    for (const TagNameRow& row : kEnglishTagNames) {
        const uint32_t kind = row.tag <= 0x001F ? VKB_KIND_GPS : VKB_KIND_EXIF;
        EXPECT_EQ(EntryKey(kind, row.tag).view(), row.name);
        std::string shouted(row.name);
        for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto found = korbu::FindEnglishName(shouted);
        ASSERT_TRUE(found) << row.name;
        EXPECT_EQ(found->tag, row.tag) << row.name;
        EXPECT_EQ(found->space, korbu::KeySpaceOf(kind)) << row.name;
    }
    const auto interop = korbu::FindEnglishName("interoperabilityindex");
    ASSERT_TRUE(interop);
    EXPECT_EQ(interop->space, korbu::KeySpace::kInteroperability);
    EXPECT_EQ(interop->tag, 0x0001);
    EXPECT_FALSE(korbu::FindEnglishName("Maker"));
    EXPECT_FALSE(korbu::FindEnglishName(""));
}

}  // namespace

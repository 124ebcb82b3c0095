// Names by the numbering a tag belongs to, in both modules and in the
// record's keys: the GPS names and value rules belong to the GPS directory,
// an RW2 file's IFD0 names its own small tags, and the standards' tags that
// the modules name have names in both languages and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "standard_tag_names.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

using nlohmann::json;

struct ContextDeleter {
    void operator()(VkbContext* context) const { vkbContextDestroy(context); }
};
using Context = std::unique_ptr<VkbContext, ContextDeleter>;

// The record of `bytes` as a file, read with the module `module`.
json RecordOf(const Bytes& bytes, const char16_t* module, const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / ("vkb_tag_names_" + name)).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Context context(vkbContextCreate());
    const InitializeRequest request{module};
    EXPECT_EQ(vkbContextInitialize(context.get(), &request), 0);
    std::u16string wide(path.begin(), path.end());
    EXPECT_GT(vkbContextBegin(context.get(), VKB_CMD_OPEN, wide.data()), 0) << name;
    const int64_t size = vkbContextRecord(context.get(), VKB_RECORD_ALL, nullptr, 0);
    std::string text(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    EXPECT_EQ(vkbContextRecord(context.get(), VKB_RECORD_ALL, text.data(), text.size()), size);
    std::filesystem::remove(path);
    return json::parse(text);
}

// The entry of tag `tag` in directory `directory`; null when there is none.
const json* Find(const json& record, uint32_t directory, uint16_t tag) {
    for (const json& entry : record["entries"])
        if (entry["directory"]["id"] == directory && entry["tag"] == tag) return &entry;
    return nullptr;
}

struct Expected {
    uint32_t directory;
    uint16_t tag;
    const char* key;
    const char* english;
    const char* japanese;
    const char* value;  // the same in both languages
};

void ExpectEntries(const Bytes& file, const std::string& what, std::initializer_list<Expected> expected) {
    const json en = RecordOf(file, u"vkb4enu.dll", what + ".en");
    const json ja = RecordOf(file, u"vkb4jpn.dll", what + ".ja");
    for (const Expected& e : expected) {
        SCOPED_TRACE(what + " " + e.key);
        const json* english = Find(en, e.directory, e.tag);
        const json* japanese = Find(ja, e.directory, e.tag);
        ASSERT_NE(english, nullptr);
        ASSERT_NE(japanese, nullptr);
        EXPECT_EQ((*english)["key"], e.key);
        EXPECT_EQ((*japanese)["key"], e.key);
        EXPECT_EQ((*english)["name"], e.english);
        EXPECT_EQ((*japanese)["name"], e.japanese);
        EXPECT_EQ((*english)["value"], e.value);
        EXPECT_EQ((*japanese)["value"], e.value);
    }
}

// IFD0 as an RW2 writes it: its own tags below the TIFF ones, among them
// numbers that GPS rules know (0x0001 a reference letter's, 0x001E
// GPSDifferential's), and the TIFF tags it shares.
Bytes Rw2Like(uint16_t version) {
    TiffBuilder tiff;
    tiff.Ifd0()
        .Undefined(0x0001, {'0', '3', '0', '0'})
        .Short(0x0002, {3000})
        .Short(0x0017, {80})
        .Short(0x001E, {1})
        .Ascii(0x010F, "Maker");
    Bytes bytes = tiff.Build();
    bytes[2] = static_cast<uint8_t>(version);
    bytes[3] = static_cast<uint8_t>(version >> 8);
    return bytes;
}

TEST(TagNames, AnRw2NamesItsOwnTagsInIfd0) {
    ExpectEntries(
        Rw2Like(0x55), "rw2",
        {
            {VKB_KIND_TIFF, 0x0001, "PanasonicRawVersion", "PanasonicRawVersion", "パナソニックRAWバージョン",
             "0300"},
            {VKB_KIND_TIFF, 0x0002, "SensorWidth", "SensorWidth", "センサーの幅", "0x0bb8"},
            {VKB_KIND_TIFF, 0x0017, "ISO", "ISO", "ISO感度", "0x0050"},
            // GPSDifferential's rule would say "Differential correction applied".
            {VKB_KIND_TIFF, 0x001E, "BlackLevelBlue", "BlackLevelBlue", "ブラックレベル（青）", "0x0001"},
            {VKB_KIND_TIFF, 0x010F, "Make", "Make", "メーカー名", "Maker"},
        });
    // The same directory in a TIFF file: those numbers are no tags it knows.
    ExpectEntries(Rw2Like(42), "tiff",
                  {
                      {VKB_KIND_TIFF, 0x0002, "0x0002", "0x0002", "0x0002", "0x0bb8"},
                      {VKB_KIND_TIFF, 0x0017, "0x0017", "0x0017", "0x0017", "0x0050"},
                      {VKB_KIND_TIFF, 0x001E, "0x001e", "0x001e", "0x001e", "0x0001"},
                  });
}

// GPS numbers in a JPEG's IFD0 take neither GPS names nor GPS rules; in
// the GPS directory the same entries take both.
TEST(TagNames, GpsNamesAndRulesBelongToTheGpsDirectory) {
    TiffBuilder tiff;
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& gps = tiff.NewIfd();
    for (Ifd* ifd : {&ifd0, &gps}) ifd->Ascii(0x0001, "N").Rational(0x0002, {{35, 1}, {39, 1}, {30, 1}});
    ifd0.Pointer(0x8825, gps);
    ExpectEntries(WrapInJpeg(tiff.Build()), "jpeg",
                  {
                      {VKB_KIND_TIFF, 0x0001, "0x0001", "0x0001", "0x0001", "N"},
                      {VKB_KIND_TIFF, 0x0002, "0x0002", "0x0002", "0x0002", "35, 39, 30"},
                  });
    const json en = RecordOf(WrapInJpeg(tiff.Build()), u"vkb4enu.dll", "jpeg.gps.en");
    const json ja = RecordOf(WrapInJpeg(tiff.Build()), u"vkb4jpn.dll", "jpeg.gps.ja");
    const json* latitudeRef = Find(en, VKB_KIND_GPS, 0x0001);
    const json* latitude = Find(ja, VKB_KIND_GPS, 0x0002);
    ASSERT_NE(latitudeRef, nullptr);
    ASSERT_NE(latitude, nullptr);
    EXPECT_EQ((*latitudeRef)["name"], "GPSLatitudeRef");
    EXPECT_EQ((*latitudeRef)["value"], "North latitude");
    EXPECT_EQ((*latitude)["key"], "GPSLatitude");
    EXPECT_EQ((*latitude)["name"], "緯度");
    EXPECT_NE((*latitude)["value"], "35, 39, 30");
}

// Every tag of TIFF/EP, Exif 2.31 to 3.0 and DNG that the modules name has
// a name in both languages and its key, and a value by the generic rules.
TEST(TagNames, EveryStandardTagIsNamedInBothModulesAndKeyed) {
    TiffBuilder tiff;
    for (const NamedTag& tag : kStandardTagNames) tiff.Ifd0().Short(tag.tag, {5});
    const Bytes file = tiff.Build();
    const json en = RecordOf(file, u"vkb4enu.dll", "standard.en");
    const json ja = RecordOf(file, u"vkb4jpn.dll", "standard.ja");
    for (const NamedTag& tag : kStandardTagNames) {
        SCOPED_TRACE(tag.key);
        const json* english = Find(en, VKB_KIND_TIFF, tag.tag);
        const json* japanese = Find(ja, VKB_KIND_TIFF, tag.tag);
        ASSERT_NE(english, nullptr);
        ASSERT_NE(japanese, nullptr);
        EXPECT_EQ((*english)["key"], tag.key);
        EXPECT_EQ((*japanese)["key"], tag.key);
        EXPECT_EQ((*english)["name"], tag.key);
        const std::string name = (*japanese)["name"];
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(name.starts_with("0x")) << name;
        EXPECT_NE(name, tag.key);
        EXPECT_EQ((*english)["value"], "0x0005");
        EXPECT_EQ((*japanese)["value"], "0x0005");
    }
}

}  // namespace
}  // namespace vkbtest

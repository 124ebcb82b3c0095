// -t NAME: names in any case, with and without a directory, by number, and
// summary fields; what each selects; and the rows kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listings/summary.h"
#include "listings/tag_selection.h"
#include "vkbcore.h"

namespace {

using korbu::ParseTagSelector;
using korbu::TagSelector;

TagSelector Parse(const char* name) {
    std::string error;
    const auto selector = ParseTagSelector(name, error);
    EXPECT_TRUE(selector) << name << ": " << error;
    return selector.value_or(TagSelector{});
}

TEST(TagSelection, NamesSelectTheirEntries) {
    constexpr uint32_t kTiff = VKB_KIND_TIFF, kExif = VKB_KIND_EXIF, kGps = VKB_KIND_GPS,
                       kInterop = VKB_KIND_INTEROPERABILITY, kThumb = VKB_KIND_THUMBNAIL;
    struct Entry {
        uint32_t kind;
        uint16_t tag;
    };
    struct Case {
        const char* name;
        const char* heading;
        std::vector<Entry> selected;
        std::vector<Entry> other;
    } cases[] = {
        {"Make",
         "Make",
         {{kTiff, 0x010F}, {kExif, 0x010F}, {kThumb, 0x010F}},
         {{kGps, 0x010F}, {kTiff, 0x0110}}},
        {"datetimeoriginal", "DateTimeOriginal", {{kExif, 0x9003}}, {{kExif, 0x9004}}},
        {"XRESOLUTION", "XResolution", {{kTiff, 0x011A}, {kThumb, 0x011A}}, {}},
        {"GPS:GPSLatitude", "GPS:GPSLatitude", {{kGps, 0x0002}}, {{kTiff, 0x0002}, {kInterop, 0x0002}}},
        {"gps:gpslatitude", "GPS:GPSLatitude", {{kGps, 0x0002}}, {}},
        {"Exif:DateTimeOriginal", "Exif:DateTimeOriginal", {{kExif, 0x9003}}, {{kTiff, 0x9003}}},
        {"IFD0:XResolution", "IFD0:XResolution", {{kTiff, 0x011A}}, {{kThumb, 0x011A}}},
        {"Tiff:XResolution", "Tiff:XResolution", {{kTiff, 0x011A}}, {{kThumb, 0x011A}}},
        {"ifd1:XResolution", "IFD1:XResolution", {{kThumb, 0x011A}}, {{kTiff, 0x011A}}},
        {"Thumbnail:JPEGInterchangeFormat", "Thumbnail:JPEGInterchangeFormat", {{kThumb, 0x0201}}, {}},
        {"InteroperabilityIndex", "InteroperabilityIndex", {{kInterop, 0x0001}}, {{kGps, 0x0001}}},
        {"Interop:InteroperabilityIndex", "Interop:InteroperabilityIndex", {{kInterop, 0x0001}}, {}},
        {"Interoperability:0x0002", "Interoperability:InteroperabilityVersion", {{kInterop, 0x0002}}, {}},
        // A bare number is the tag of every directory.
        {"0x0001", "0x0001", {{kInterop, 0x0001}, {kGps, 0x0001}, {kTiff, 0x0001}}, {{kGps, 0x0002}}},
        {"0x9999", "0x9999", {{kExif, 0x9999}}, {}},
        {"GPS:0x1F", "GPS:GPSHPositioningError", {{kGps, 0x001F}}, {{kTiff, 0x001F}}},
    };
    for (const Case& c : cases) {
        const TagSelector s = Parse(c.name);
        EXPECT_FALSE(s.field) << c.name;
        EXPECT_EQ(s.heading, c.heading) << c.name;
        for (const Entry& e : c.selected) EXPECT_TRUE(s.Matches(e.kind, e.tag)) << c.name << " " << e.kind;
        for (const Entry& e : c.other) EXPECT_FALSE(s.Matches(e.kind, e.tag)) << c.name << " " << e.kind;
    }
}

// Tags win over summary fields of the same name; "summary." reaches those.
TEST(TagSelection, SummaryFieldsByNameAndPrefix) {
    struct Case {
        const char* name;
        std::optional<korbu::SummaryField> field;
    } cases[] = {
        {"gps.latitude", korbu::SummaryField::kGpsLatitude},
        {"GPS.Timestamp", korbu::SummaryField::kGpsTimestamp},
        {"exposure_time", korbu::SummaryField::kExposureTime},
        {"iso", korbu::SummaryField::kIso},
        {"lens", korbu::SummaryField::kLens},
        {"summary.make", korbu::SummaryField::kMake},
        {"Summary.Orientation", korbu::SummaryField::kOrientation},
        {"make", std::nullopt},
        {"orientation", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.name).field, c.field) << c.name;
    EXPECT_EQ(Parse("summary.make").heading, "make");
    korbu::TagSelection selection;
    selection.Add(Parse("gps.altitude"));
    EXPECT_TRUE(selection.SelectsField(korbu::SummaryField::kGpsAltitude));
    EXPECT_FALSE(selection.SelectsField(korbu::SummaryField::kGpsLatitude));
    EXPECT_FALSE(selection.SelectsEntry(VKB_KIND_GPS, 0x0006));  // a field selects no entry
}

TEST(TagSelection, NamesOfNothingAreRefused) {
    for (const char* name : {"Maker", "", ":Make", "Exif:", "IFD2:Make", "GPS:Make", "Exif:GPSLatitude",
                             "Interop:Make", "0x", "0x12345", "0xGG", "summary.", "summary.nothing", "gps"}) {
        std::string error;
        EXPECT_FALSE(ParseTagSelector(name, error)) << name;
        EXPECT_NE(error.find('\''), std::string::npos) << name << ": " << error;
    }
}

TEST(TagSelection, KeptRowsStayPaired) {
    std::vector<korbu::TextRow> text = {{VKB_KIND_TIFF, 0x010F, "Make", "A"},
                                        {VKB_KIND_TIFF, 0x0110, "Model", "B"},
                                        {VKB_KIND_GPS, 0x0002, "GPSLatitude", "C"},
                                        {VKB_KIND_THUMBNAIL, 0x010F, "Make", "D"}};
    std::vector<korbu::RawRow> raw(4);
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i].tag = text[i].tag;
        raw[i].bytes = {static_cast<uint8_t>(i)};
    }
    korbu::TagSelection selection;
    selection.Add(Parse("make"));
    selection.Add(Parse("GPS:GPSLatitude"));
    korbu::KeepSelected(selection, text, raw);
    ASSERT_EQ(text.size(), 3u);
    ASSERT_EQ(raw.size(), 3u);
    const char* values[] = {"A", "C", "D"};
    const uint8_t bytes[] = {0, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text[i].value, values[i]);
        EXPECT_EQ(raw[i].bytes.at(0), bytes[i]);
    }
}

// The summary fields -t names, found by their names in any case.
TEST(Summary, FieldsAreFoundByName) {
    for (size_t i = 0; i < korbu::kSummaryFieldCount; ++i) {
        const auto field = korbu::FindSummaryField(korbu::kSummaryFieldNames[i]);
        ASSERT_TRUE(field);
        EXPECT_EQ(static_cast<size_t>(*field), i);
    }
    EXPECT_EQ(korbu::FindSummaryField("GPS.Latitude"), korbu::SummaryField::kGpsLatitude);
    EXPECT_FALSE(korbu::FindSummaryField("gps"));
}

}  // namespace

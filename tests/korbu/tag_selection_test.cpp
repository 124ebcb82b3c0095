// -t NAME: names in any case, with and without a directory, by number, and
// summary fields; what each selects; and the rows kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "listings/json_line.h"
#include "listings/record_view.h"
#include "listings/summary.h"
#include "listings/tag_selection.h"
#include "vkbcore.h"

namespace {

using korbu::ParseTagSelector;
using korbu::TagSelector;

// For names that must parse. A refusal fails the test with the parser's message, and the default
// selector returned then lets the caller go on without reading an empty optional.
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
    // Each name is tried against entries it must match and near misses, mostly the same tag in
    // another directory. Tag numbers repeat between directories: 0x0002 is GPSLatitude in GPS and
    // InteroperabilityVersion in Interoperability, so the directory has to count as well as the
    // number.
    struct Case {
        const char* name;
        // The name in its proper spelling, whatever case was typed: "gps:gpslatitude" gives
        // "GPS:GPSLatitude". A number becomes a name where a directory settles its meaning, so
        // "GPS:0x1F" turns into "GPS:GPSHPositioningError" while a bare "0x0001" stays a number.
        // IFD0 and Tiff select the same entries, yet each keeps its own word.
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
        // These names are of tags, so none may be taken for a summary field.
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
        // Empty where the name must be read as a tag: "make" alone is the tag, "summary.make" the
        // field.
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
    // The prefix only steers the choice and is dropped from the heading.
    EXPECT_EQ(Parse("summary.make").heading, "make");
    korbu::TagSelection selection;
    selection.Add(Parse("gps.altitude"));
    EXPECT_TRUE(selection.SelectsField(korbu::SummaryField::kGpsAltitude));
    EXPECT_FALSE(selection.SelectsField(korbu::SummaryField::kGpsLatitude));
    EXPECT_FALSE(selection.SelectsEntry(VKB_KIND_GPS, 0x0006));  // a field selects no entry
}

TEST(TagSelection, NamesOfNothingAreRefused) {
    // Each name fails for its own reason: an unknown tag or directory, an empty part on either
    // side of the colon, a known tag in a directory that lacks it, a number with no digits, with
    // bad digits or wider than 16 bits (0x12345), an unknown field, and "gps", which is a group of
    // fields and not a field.
    for (const char* name : {"Maker", "", ":Make", "Exif:", "IFD2:Make", "GPS:Make", "Exif:GPSLatitude",
                             "Interop:Make", "0x", "0x12345", "0xGG", "summary.", "summary.nothing", "gps"}) {
        std::string error;
        EXPECT_FALSE(ParseTagSelector(name, error)) << name;
        // Only a quote mark is looked for, so the wording of the message may change as long as it
        // keeps one.
        EXPECT_NE(error.find('\''), std::string::npos) << name << ": " << error;
    }
}

TEST(TagSelection, KeptRowsStayPaired) {
    // text and raw are parallel: row i of both is the same entry. KeepSelected has to drop the
    // same positions from both, or values would be shown beside another entry's bytes.
    std::vector<korbu::TextRow> text = {{VKB_KIND_TIFF, 0x010F, "Make", "A"},
                                        {VKB_KIND_TIFF, 0x0110, "Model", "B"},
                                        {VKB_KIND_GPS, 0x0002, "GPSLatitude", "C"},
                                        {VKB_KIND_THUMBNAIL, 0x010F, "Make", "D"}};
    std::vector<korbu::RawRow> raw(4);
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i].tag = text[i].tag;
        // The byte records the row's first position, so it still tells after filtering which raw
        // row was kept.
        raw[i].bytes = {static_cast<uint8_t>(i)};
    }
    korbu::TagSelection selection;
    // Without a directory this keeps both Make rows, TIFF's and the thumbnail's. With the GPS
    // selector, rows 0, 2 and 3 remain in their old order and only Model, row 1, goes.
    selection.Add(Parse("make"));
    selection.Add(Parse("GPS:GPSLatitude"));
    korbu::KeepSelected(selection, text, raw);
    // Asserted before the loop below, which indexes both vectors up to 3.
    ASSERT_EQ(text.size(), 3u);
    ASSERT_EQ(raw.size(), 3u);
    const char* values[] = {"A", "C", "D"};
    const uint8_t bytes[] = {0, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text[i].value, values[i]);
        EXPECT_EQ(raw[i].bytes.at(0), bytes[i]);
    }
}

// A metadata directory's entries by DIRECTORY:KEY, the key in any case, or
// by DIRECTORY:0x and the number where the directory numbers them; a bare
// number is a TIFF tag's and chooses none of them.
TEST(TagSelection, MetadataDirectoriesByKey) {
    struct Entry {
        uint32_t kind;
        // Zero for XMP, ICC profile and QuickTime entries here, so only the key can tell those
        // apart.
        uint16_t tag;
        const char* key;
    };
    // Only the first colon parts directory from key, since keys hold colons themselves:
    // "XMP:dc:subject" is the key "dc:subject" in XMP. A path with a slash is one whole key, and
    // its parent alone does not match. Headings correct the directory's case and leave the key as
    // typed.
    struct Case {
        const char* name;
        const char* heading;
        std::vector<Entry> selected;
        std::vector<Entry> other;
    } cases[] = {
        {"XMP:dc:subject",
         "XMP:dc:subject",
         {{VKB_KIND_XMP, 0, "dc:subject"}, {VKB_KIND_XMP, 0, "DC:Subject"}},
         {{VKB_KIND_XMP, 0, "dc:title"}, {VKB_KIND_IPTC, 0, "dc:subject"}, {VKB_KIND_XMP, 0, ""}}},
        {"xmp:Iptc4xmpCore:CreatorContactInfo/Iptc4xmpCore:CiEmailWork",
         "XMP:Iptc4xmpCore:CreatorContactInfo/Iptc4xmpCore:CiEmailWork",
         {{VKB_KIND_XMP, 0, "Iptc4xmpCore:CreatorContactInfo/Iptc4xmpCore:CiEmailWork"}},
         {{VKB_KIND_XMP, 0, "Iptc4xmpCore:CreatorContactInfo"}}},
        {"IPTC:Keywords",
         "IPTC:Keywords",
         {{VKB_KIND_IPTC, 0x0219, "Keywords"}},
         {{VKB_KIND_IPTC, 0x0278, "Caption-Abstract"}}},
        {"ICC_Profile:ProfileDescription",
         "ICC_Profile:ProfileDescription",
         {{VKB_KIND_ICC_PROFILE, 0, "ProfileDescription"}},
         {{VKB_KIND_XMP, 0, "ProfileDescription"}}},
        {"MakerNote:SerialNumber", "MakerNote:SerialNumber", {{VKB_KIND_MAKER_NOTE, 7, "SerialNumber"}}, {}},
        {"quicktime:CreateDate", "QuickTime:CreateDate", {{VKB_KIND_QUICKTIME, 0, "CreateDate"}}, {}},
        {"IPTC:0x0219", "IPTC:0x0219", {{VKB_KIND_IPTC, 0x0219, "Keywords"}}, {{VKB_KIND_EXIF, 0x0219, ""}}},
        {"0x0219", "0x0219", {{VKB_KIND_EXIF, 0x0219, ""}}, {{VKB_KIND_IPTC, 0x0219, "Keywords"}}},
        {"Make", "Make", {{VKB_KIND_TIFF, 0x010F, ""}}, {{VKB_KIND_MAKER_NOTE, 0x010F, "Make"}}},
    };
    for (const Case& c : cases) {
        const TagSelector s = Parse(c.name);
        EXPECT_EQ(s.heading, c.heading) << c.name;
        for (const Entry& e : c.selected)
            EXPECT_TRUE(s.Matches(e.kind, e.tag, e.key)) << c.name << " " << e.key;
        // The last case matters most here: a MakerNote entry with both the number 0x010F and the
        // key "Make" is still not chosen by plain "Make", which means the TIFF tag.
        for (const Entry& e : c.other)
            EXPECT_FALSE(s.Matches(e.kind, e.tag, e.key)) << c.name << " " << e.key;
    }
    std::string error;
    EXPECT_FALSE(ParseTagSelector("XMP:", error));
    // A directory with nothing after the colon gets a message of its own, which must hold these
    // words.
    EXPECT_NE(error.find("no key"), std::string::npos) << error;
    // The rows of the listings carry their keys.
    std::vector<korbu::TextRow> text = {{VKB_KIND_TIFF, 0x010F, "Make", "A"},
                                        {VKB_KIND_XMP, 0, "dc:subject", "lake", 0, 0, "dc:subject"},
                                        {VKB_KIND_IPTC, 0x0219, "Keywords", "lake", 0, 0, "Keywords"}};
    // Left at their defaults: only their number matters, because raw must be as long as text.
    std::vector<korbu::RawRow> raw(3);
    korbu::TagSelection selection;
    selection.Add(Parse("XMP:dc:subject"));
    EXPECT_TRUE(selection.SelectsAnyKey());
    korbu::KeepSelected(selection, text, raw);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].kind, VKB_KIND_XMP);
}

// A JSON line keeps the selected entries of metadata directories by key,
// and the fields of every object of the summary (gps, location).
TEST(TagSelection, JsonLineOfMetadataKeysAndSummaryObjects) {
    // The adjacent literals join into a single line of JSON. Its tags are decimal: 271 is 0x010F
    // and 537 is 0x0219. Both XMP entries have tag 0, so only their keys differ.
    const std::string record =
        R"({"result":{"code":0,"message":"ok"},"summary":{"make":"X","gps":{"latitude":1.5},)"
        R"("keywords":["lake"],"location":{"city":"Zürich","country":"CH"}},"entries":[)"
        R"({"directory":{"name":"Tiff","id":0},"tag":271,"key":"Make","value":"X"},)"
        R"({"directory":{"name":"XMP","id":700},"tag":0,"key":"dc:subject","value":"lake"},)"
        R"({"directory":{"name":"XMP","id":700},"tag":0,"key":"dc:title","value":"T"},)"
        R"({"directory":{"name":"IPTC","id":33723},"tag":537,"key":"Keywords","value":"lake"}]})";
    korbu::RecordView view;
    ASSERT_TRUE(view.Parse(record));
    // The value comes back as JSON text, so a string keeps its quotes and a number has none. A
    // field inside an object needs its full path: "city" alone finds nothing and gives an empty
    // string.
    EXPECT_EQ(view.SummaryField("location.city"), R"("Zürich")");
    EXPECT_EQ(view.SummaryField("gps.latitude"), "1.5");
    EXPECT_EQ(view.SummaryField("city"), "");
    korbu::TagSelection selection;
    // Mixes entry selectors and summary fields, as both parts of the line are filtered by one
    // selection.
    for (const char* name : {"XMP:dc:subject", "iptc:keywords", "location.city", "gps.latitude", "keywords"})
        selection.Add(Parse(name));
    std::string line;
    korbu::AppendJsonLine(line, record, "", &view, selection);
    const auto json = nlohmann::json::parse(line);
    // Of the four entries, Make and dc:title were not selected and must be gone.
    ASSERT_EQ(json["entries"].size(), 2u);
    EXPECT_EQ(json["entries"][0]["key"], "dc:subject");
    EXPECT_EQ(json["entries"][1]["key"], "Keywords");
    // Compared as parsed JSON, so the order of members does not matter. The objects gps and
    // location stay around their chosen fields, while make and country disappear.
    EXPECT_EQ(json["summary"],
              nlohmann::json::parse(
                  R"({"gps":{"latitude":1.5},"keywords":["lake"],"location":{"city":"Zürich"}})"));
}

// The summary fields -t names, found by their names in any case.
TEST(Summary, FieldsAreFoundByName) {
    // Ties the enumerators to the table of names: the field found for name i must have the value
    // i, so a name moved or inserted without its enumerator fails here.
    for (size_t i = 0; i < korbu::kSummaryFieldCount; ++i) {
        const auto field = korbu::FindSummaryField(korbu::kSummaryFieldNames[i]);
        ASSERT_TRUE(field);
        EXPECT_EQ(static_cast<size_t>(*field), i);
    }
    EXPECT_EQ(korbu::FindSummaryField("GPS.Latitude"), korbu::SummaryField::kGpsLatitude);
    // "gps" only groups fields such as gps.latitude, so it is not found as a field itself.
    EXPECT_FALSE(korbu::FindSummaryField("gps"));
}

}  // namespace

// The summary made from metadata blocks against what an independent reader
// gave for the same blocks (tests/data/metadata_readers/README.md): every
// field the blocks feed, from the committed FILE.exiftool.json values.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "exif/entry_store.h"
#include "interface/open_visitor.h"
#include "record/summary.h"

namespace vkb {
namespace {

const std::string kData = std::string(VKB_TEST_DATA_DIR) + "/metadata_readers/";

std::vector<uint8_t> ReadFile(const std::string& name) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // vector, which the test checks for before it uses the bytes.
    std::ifstream in(kData + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Block {
    MetadataFormat format;
    const char* file;
    // Names the main packet an XMP extension belongs to; other blocks leave it empty.
    const char* guid = "";
};

// The other reader's values of every block of a case, by "GROUP:Tag".
nlohmann::json PeerValues(const std::vector<Block>& blocks) {
    nlohmann::json merged = nlohmann::json::object();
    for (const Block& block : blocks) {
        std::ifstream in(kData + block.file + ".exiftool.json");
        // The JSON is an array with one object per file read, and each committed file describes
        // one block, so the first element is the one wanted.
        const nlohmann::json file = nlohmann::json::parse(in).at(0);
        // A tag found in two blocks keeps the value of the earlier one, so the order of the blocks
        // in a case matters.
        for (const auto& [tag, value] : file.items())
            if (!merged.contains(tag)) merged[tag] = value;
    }
    return merged;
}

std::string AsText(const nlohmann::json& value) {
    // Numbers and other values are written as JSON text, so 5 becomes "5". Strings are taken
    // directly, because dump would put quotes around them.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A value the other reader gives as one string or as a list, as a list.
std::vector<std::string> AsList(const nlohmann::json& value) {
    // A single value becomes a list of one, so a lone keyword or creator compares equal to the
    // list the summary holds.
    std::vector<std::string> items;
    if (value.is_array())
        for (const auto& item : value) items.push_back(AsText(item));
    else
        items.push_back(AsText(value));
    return items;
}

// "YYYY:MM:DD HH:MM:SS[.fraction][Z|+HH:MM]" as the summary writes dates:
// "YYYY-MM-DDTHH:MM:SS[+HH:MM]", Z as +00:00, without the fraction.
std::string IsoOfPeerDate(std::string date) {
    // Nineteen characters are a date with a time down to the seconds. Anything shorter gives an
    // empty text.
    if (date.size() < 19) return {};
    // Only the two colons of the date change; those of the time and the offset stay.
    date[4] = date[7] = '-';
    date[10] = 'T';
    // What follows the seconds is a fraction, an offset or both. "2019:01:02 03:04:05.5-08:00"
    // leaves ".5-08:00", which becomes "-08:00", and the result is "2019-01-02T03:04:05-08:00".
    std::string rest = date.substr(19);
    if (!rest.empty() && rest[0] == '.') rest = rest.substr(rest.find_first_not_of("0123456789", 1));
    if (rest == "Z") rest = "+00:00";
    return date.substr(0, 19) + rest;
}

// The summary that the other reader's values make, by the rules of
// docs/json.md: XMP first, IPTC where XMP lacks a field.
std::map<std::string, nlohmann::json> Expected(const nlohmann::json& peer) {
    std::map<std::string, nlohmann::json> fields;
    // Gives the value of the first tag in the list that the other reader reports, so the order of
    // tags in the tables below is their precedence. A tag that is present counts even when its
    // value is empty.
    auto first = [&](const std::vector<const char*>& tags) -> std::optional<nlohmann::json> {
        for (const char* tag : tags)
            if (peer.contains(tag)) return peer[tag];
        return std::nullopt;
    };
    // XMP's tag stands before IPTC's in the rows that have both. The label has only an XMP source
    // and the color profile only an ICC one.
    const std::pair<const char*, std::vector<const char*>> texts[] = {
        {"label", {"XMP-xmp:Label"}},
        {"title", {"XMP-dc:Title", "IPTC:ObjectName"}},
        {"description", {"XMP-dc:Description", "IPTC:Caption-Abstract"}},
        {"copyright", {"XMP-dc:Rights", "IPTC:CopyrightNotice"}},
        {"location.city", {"XMP-photoshop:City", "IPTC:City"}},
        {"location.state", {"XMP-photoshop:State", "IPTC:Province-State"}},
        {"location.country", {"XMP-photoshop:Country", "IPTC:Country-PrimaryLocationName"}},
        {"location.country_code", {"XMP-iptcCore:CountryCode", "IPTC:Country-PrimaryLocationCode"}},
        {"location.sublocation", {"XMP-iptcCore:Location", "IPTC:Sub-location"}},
        {"color_profile", {"ICC_Profile:ProfileDescription"}},
    };
    for (const auto& [field, tags] : texts)
        if (const auto value = first(tags)) fields[field] = AsText(*value);
    // These fields stay lists even with one value. Unlike keywords, they come whole from one
    // source and are not merged.
    const std::pair<const char*, std::vector<const char*>> lists[] = {
        {"hierarchical_keywords", {"XMP-lr:HierarchicalSubject"}},
        {"creator", {"XMP-dc:Creator", "IPTC:By-line"}},
    };
    for (const auto& [field, tags] : lists)
        if (const auto value = first(tags)) fields[field] = AsList(*value);
    // Kept as a JSON number and not turned into text, since the summary's rating is compared as a
    // number.
    if (peer.contains("XMP-xmp:Rating")) fields["rating"] = peer["XMP-xmp:Rating"];
    // Keywords of both, XMP's first (the blocks' order), each once.
    std::vector<std::string> keywords;
    // The comparison is exact, so words that differ only in case are both kept. A repeat keeps the
    // place of its first appearance.
    for (const char* tag : {"XMP-dc:Subject", "IPTC:Keywords"})
        if (peer.contains(tag))
            for (const std::string& keyword : AsList(peer[tag]))
                if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end())
                    keywords.push_back(keyword);
    // Without keywords the field is left out, which the test below compares as null and not as an
    // empty list.
    if (!keywords.empty()) fields["keywords"] = keywords;
    // The exposure date goes before the creation date within XMP, and either goes before IPTC's.
    // IPTC needs both its date and its time.
    if (const auto date = first({"XMP-exif:DateTimeOriginal", "XMP-photoshop:DateCreated"})) {
        fields["datetime_original"] = IsoOfPeerDate(AsText(*date));
        fields["datetime_source"] = "xmp";
    } else if (peer.contains("IPTC:DateCreated") && peer.contains("IPTC:TimeCreated")) {
        // IPTC gives the date and the time apart. Joined by a space they have the form
        // IsoOfPeerDate takes: "2020:05:17" and "10:20:30+02:00" give "2020-05-17T10:20:30+02:00".
        fields["datetime_original"] =
            IsoOfPeerDate(AsText(peer["IPTC:DateCreated"]) + " " + AsText(peer["IPTC:TimeCreated"]));
        fields["datetime_source"] = "iptc";
    }
    return fields;
}

// Turns a summary value into JSON of the matching kind. An absent value becomes null, which is
// also what the test expects for a field the other reader has no value for.
nlohmann::json AsJson(const SummaryValue& value) {
    switch (value.form) {
        case SummaryValue::Form::kText:
            return value.text;
        case SummaryValue::Form::kInteger:
            return value.integer;
        case SummaryValue::Form::kReal:
            return value.real;
        case SummaryValue::Form::kList:
            return value.list;
        case SummaryValue::Form::kAbsent:
            break;
    }
    return nullptr;
}

TEST(SummaryAgreement, FieldsOfMetadataBlocksAreThoseOfTheOtherReader) {
    using F = MetadataFormat;
    struct Case {
        const char* what;
        std::vector<Block> blocks;
    };
    // Blocks are handed over in the order listed. The pairs of XMP and IPTC test precedence, and
    // in the last row the extension carries the GUID by which it is matched to the main packet
    // before it.
    const Case cases[] = {
        {"XMP of elements", {{F::kXmp, "full.xmp"}}},
        {"XMP of attributes", {{F::kXmp, "attributes.xmp"}}},
        {"XMP of a few fields", {{F::kXmp, "partial.xmp"}}},
        {"XMP alternatives without a default", {{F::kXmp, "alternatives.xmp"}}},
        {"IPTC's title where XMP's has no default",
         {{F::kXmp, "alternatives.xmp"}, {F::kIptc, "iptc_utf8.iim"}}},
        {"IPTC in UTF-8", {{F::kIptc, "iptc_utf8.iim"}}},
        {"IPTC in Latin-1", {{F::kIptc, "iptc_latin1.iim"}}},
        {"ICC version 2", {{F::kIccProfile, "v2_display.icc"}}},
        {"ICC version 4", {{F::kIccProfile, "v4_display.icc"}}},
        {"XMP before IPTC",
         {{F::kXmp, "full.xmp"}, {F::kIptc, "iptc_utf8.iim"}, {F::kIccProfile, "v4_display.icc"}}},
        {"IPTC where XMP lacks a field", {{F::kXmp, "partial.xmp"}, {F::kIptc, "iptc_utf8.iim"}}},
        {"IPTC in Latin-1 beside XMP", {{F::kXmp, "attributes.xmp"}, {F::kIptc, "iptc_latin1.iim"}}},
        {"extended XMP",
         {{F::kXmp, "extended_main.xmp"},
          {F::kXmpExtension, "extended_part.xmp", "6A5A8C3E2F1B4D7E9C0A1B2C3D4E5F60"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case keeps entries of one case out of the next. The store and the
        // capture are declared before the visitor that is built on them.
        EntryStore store;
        std::unique_ptr<ThumbnailCapture> capture;
        OpenVisitor visitor{nullptr, 0, store, capture, nullptr, true};
        for (const Block& block : c.blocks) {
            const std::vector<uint8_t> bytes = ReadFile(block.file);
            // A missing data file stops the test here and is not mistaken for a block without
            // fields.
            ASSERT_FALSE(bytes.empty()) << block.file;
            visitor.OnMetadataBlock({block.format, MetadataOrigin::kFile, bytes, block.guid});
        }
        Summary summary;
        // The summary is collected once the last block has been read, because precedence between
        // blocks can only be settled when their entries are all in the store.
        summary.Collect(store);
        const auto expected = Expected(PeerValues(c.blocks));
        // With nothing expected, the comparisons below would pass on a summary that is entirely
        // absent.
        ASSERT_FALSE(expected.empty());
        // The fields before the date's source are left out, as these blocks are not what this loop
        // checks them against. The original date is compared on its own after the loop.
        for (size_t i = static_cast<size_t>(SummaryField::kDatetimeSource); i < kSummaryFieldCount; ++i) {
            const std::string name(kSummaryFieldNames[i]);
            const auto want = expected.find(name);
            // Fields the other reader lacks must be null, so a value the summary makes up fails as
            // much as one it misses.
            EXPECT_EQ(AsJson(summary[static_cast<SummaryField>(i)]),
                      want == expected.end() ? nlohmann::json(nullptr) : want->second)
                << name;
        }
        const auto date = expected.find("datetime_original");
        EXPECT_EQ(AsJson(summary[SummaryField::kDatetimeOriginal]),
                  date == expected.end() ? nlohmann::json(nullptr) : date->second);
    }
}

}  // namespace
}  // namespace vkb

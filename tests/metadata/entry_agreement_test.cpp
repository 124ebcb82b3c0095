// The entries the readers make of the committed blocks against what an
// independent reader gave for the same tags (tests/data/metadata_readers/):
// every entry of ours that it names too has its value.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "exif/entry_store.h"
#include "interface/open_visitor.h"
#include "record/typed_values.h"

namespace vkb {
namespace {

const std::string kData = std::string(VKB_TEST_DATA_DIR) + "/metadata_readers/";

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string AsText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::vector<std::string> AsList(const nlohmann::json& value) {
    std::vector<std::string> items;
    if (!value.is_array()) return {AsText(value)};
    for (const auto& item : value) items.push_back(AsText(item));
    return items;
}

// An XMP date as the other reader prints it: "YYYY:MM:DD HH:MM:SS...".
std::string PeerDate(std::string text) {
    if (text.size() >= 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T') {
        text[4] = text[7] = ':';
        text[10] = ' ';
    }
    return text;
}

// The other reader's tags of one block, by our key's spelling: its
// "XMP-dc:Subject" is our "dc:subject" (the name in any case), its
// "XMP-iptcCore:" our "Iptc4xmpCore:", "IPTC:Keywords" and
// "ICC_Profile:ProfileDescription" our "Keywords" and "ProfileDescription".
std::map<std::string, nlohmann::json> PeerTags(const std::string& file) {
    std::ifstream in(kData + file + ".exiftool.json");
    const nlohmann::json values = nlohmann::json::parse(in).at(0);
    const std::map<std::string, std::string> groups = {{"iptcCore", "Iptc4xmpCore"},
                                                       {"iptcExt", "Iptc4xmpExt"}};
    std::map<std::string, nlohmann::json> tags;
    for (const auto& [tag, value] : values.items()) {
        const size_t colon = tag.find(':');
        if (colon == std::string::npos) continue;
        std::string group = tag.substr(0, colon), name = tag.substr(colon + 1);
        if (group.starts_with("XMP-")) {
            group = group.substr(4);
            if (const auto alias = groups.find(group); alias != groups.end()) group = alias->second;
            tags[Lower(group + ":" + name)] = value;
        } else {
            tags[Lower(name)] = value;
        }
    }
    return tags;
}

TEST(EntryAgreement, EntriesOfBlocksHaveTheOtherReadersValues) {
    using F = MetadataFormat;
    // The entries whose value text is the block's own form where the other
    // reader prints one of its own: IPTC's dates, times and urgency as
    // stored ("20240601", "054210+0200", "5"), the ICC signatures its table
    // names ("lcms" for "Little CMS"), XMP struct fields it names otherwise.
    const std::set<std::string> ownForm = {"datecreated",    "timecreated",        "urgency",
                                           "profilecmmtype", "devicemanufacturer", "profilecreator"};
    struct Case {
        F format;
        const char* file;
        size_t compared;  // at least
    };
    const Case cases[] = {
        {F::kXmp, "full.xmp", 16},
        {F::kXmp, "attributes.xmp", 9},
        {F::kXmp, "partial.xmp", 3},
        {F::kXmp, "alternatives.xmp", 5},
        {F::kXmp, "extended_main.xmp", 2},
        {F::kXmp, "extended_part.xmp", 3},
        {F::kIptc, "iptc_utf8.iim", 14},
        {F::kIptc, "iptc_latin1.iim", 4},
        {F::kIccProfile, "v2_display.icc", 13},
        {F::kIccProfile, "v4_display.icc", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(kData + c.file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        EntryStore store;
        std::unique_ptr<ThumbnailCapture> capture;
        OpenVisitor visitor{nullptr, 0, store, capture, nullptr, true};
        visitor.OnMetadataBlock({c.format, MetadataOrigin::kFile, bytes, {}});
        ASSERT_EQ(store.metadata.size(), 1u);
        const MetadataDirectory& directory = store.metadata[0];
        // Our values by key, a repeated key's in order (IPTC Keywords).
        std::map<std::string, std::vector<std::string>> ours;
        std::vector<std::string> order;
        for (size_t i = 0; i < directory.entries.size(); ++i) {
            const std::string key = Lower(directory.keys[i].view());
            if (key == "warning" || key.find('/') != std::string::npos || ownForm.count(key)) continue;
            if (!ours.count(key)) order.push_back(key);
            auto& values = ours[key];
            if (directory.lists[i]) {
                const RawValue raw = RawValueOf(directory.entries[i]);
                std::string item;
                for (const uint8_t byte : raw.stored) {
                    if (byte == 0) {
                        values.push_back(item);
                        item.clear();
                    } else {
                        item += static_cast<char>(byte);
                    }
                }
            } else {
                values.push_back(PeerDate(std::string(directory.entries[i].value.view())));
            }
        }
        const auto peer = PeerTags(c.file);
        size_t compared = 0;
        for (const std::string& key : order) {
            const auto found = peer.find(key);
            if (found == peer.end()) continue;  // a field the other reader does not list (ProfileSize)
            EXPECT_EQ(ours[key], AsList(found->second)) << key;
            ++compared;
        }
        EXPECT_GE(compared, c.compared);
    }
}

}  // namespace
}  // namespace vkb

// The names of the IPTC and ICC entries in both language modules: the
// English ones are the entries' keys, every one has a Japanese name, and no
// Exif tag takes one of their ids.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exif/tag_space.h"
#include "metadata_recorder.h"
#include "parsing/icc_fields.h"
#include "parsing/iptc_datasets.h"
#include "parsing/iptc_reader.h"
#include "platform/language_module.h"

namespace vkb {
namespace {

// The modules are loaded from the build's binary directory. Callers check the pointer before they
// use it.
std::unique_ptr<LanguageModule> Module(const char* name) {
    return LanguageModule::Load(std::string(VKB_BIN_DIR) + "/" + name);
}

// Each record owns a block of 256 ids, starting with record 1: dataset 2:25 gets the base plus 256
// plus 25, which is the base plus 281. A record of 0 would fall below the base.
uint16_t IptcId(const IptcDataset& dataset) {
    return static_cast<uint16_t>(kIptcNameIdBase + (dataset.record - 1) * 256 + dataset.dataset);
}

TEST(MetadataNames, EveryEntryIsNamedInBothModules) {
    const auto english = Module("vkb4enu.dll"), japanese = Module("vkb4jpn.dll");
    ASSERT_TRUE(english && japanese);
    for (const IptcDataset& dataset : kIptcDatasets) {
        SCOPED_TRACE(dataset.key);
        // A missing text becomes an empty string, so it shows up as a failed comparison with the
        // key.
        EXPECT_EQ(english->FindText(IptcId(dataset)).value_or(""), dataset.key);
        const auto name = japanese->FindText(IptcId(dataset));
        ASSERT_TRUE(name.has_value());
        EXPECT_NE(*name, dataset.key);
        // The IPTC ids must end before the ICC ids begin, or two entries would share one text.
        EXPECT_LT(IptcId(dataset), kIccNameIdBase);
    }
    // An ICC name's id is the key's position in kIccFieldKeys, so a key inserted in the middle
    // shifts the ids after it and the modules' texts must move along.
    for (size_t i = 0; i < std::size(kIccFieldKeys); ++i) {
        SCOPED_TRACE(kIccFieldKeys[i]);
        const auto id = static_cast<uint16_t>(kIccNameIdBase + i);
        EXPECT_EQ(english->FindText(id).value_or(""), kIccFieldKeys[i]);
        ASSERT_TRUE(japanese->FindText(id).has_value());
        EXPECT_NE(*japanese->FindText(id), kIccFieldKeys[i]);
        EXPECT_LT(id, kMetadataNameIdEnd);
    }
}

TEST(MetadataNames, ReadersNameEntriesFromTheModule) {
    const auto japanese = Module("vkb4jpn.dll");
    ASSERT_TRUE(japanese);
    vkbtest::MetadataRecorder recorder;
    // Two datasets, of 5 + 4 and 5 + 1 bytes, make 15. The length is given because the size fields
    // contain NULs.
    const std::string stream = std::string("\x1C\x02\x19\x00\x04lake\x1C\x02\xF0\x00\x01x", 15);
    ReadIptc(vkbtest::Bytes(stream), japanese.get(), recorder);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].key, "Keywords");
    EXPECT_EQ(recorder.seen[0].name, "キーワード");
    EXPECT_EQ(recorder.seen[1].key, "2:240");
    EXPECT_EQ(recorder.seen[1].name, "");  // unnamed: the key is shown
}

TEST(MetadataNames, NoExifTagTakesTheirIds) {
    for (uint32_t tag = kIptcNameIdBase; tag < kMetadataNameIdEnd; ++tag) {
        // A tag with a name here would share its string id with an IPTC or ICC entry.
        EXPECT_FALSE(NameStringId(TagSpace::kImage, static_cast<uint16_t>(tag)).has_value()) << tag;
    }
    // The neighbours on both sides do have names, which shows that the lookup works and that the
    // range is bounded tightly.
    EXPECT_TRUE(NameStringId(TagSpace::kImage, kIptcNameIdBase - 1).has_value());
    EXPECT_TRUE(NameStringId(TagSpace::kImage, kMetadataNameIdEnd).has_value());
}

}  // namespace
}  // namespace vkb

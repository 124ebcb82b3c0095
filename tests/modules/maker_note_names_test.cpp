// The maker notes' entry names: every row of every maker's table is named
// in both modules, the English module's name is the row's key (the
// record's English key and the name shown in English are one), and the
// modules hold no name in the maker notes' range that no row uses.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "parsing/maker_note_tags.h"
#include "platform/language_module.h"

namespace {

std::unique_ptr<vkb::LanguageModule> Load(const char* file) {
    return vkb::LanguageModule::Load(std::string(VKB_BIN_DIR) + "/" + file);
}

TEST(MakerNoteNames, EveryRowIsNamedInBothModulesAndNoNameIsLeftOver) {
    std::set<uint16_t> ids;
    for (const vkb::MakerTagTable& table : vkb::AllMakerTagTables())
        for (const vkb::MakerTag& row : table.tags) {
            const uint16_t id = static_cast<uint16_t>(table.nameIdBase + row.id);
            EXPECT_TRUE(ids.insert(id).second) << "id given twice: " << id;
            EXPECT_GE(id, vkb::kMakerNoteNameIdFirst);
            EXPECT_LE(id, vkb::kMakerNoteNameIdLast);
        }
    for (const char* file : {"vkb4enu.dll", "vkb4jpn.dll"}) {
        const auto module = Load(file);
        ASSERT_NE(module, nullptr) << file;
        for (const uint16_t id : ids) {
            const auto text = module->Find(id);
            EXPECT_TRUE(text && !text->empty()) << file << ": " << id;
        }
        for (const uint16_t id : module->StringIds()) {
            if (id >= vkb::kMakerNoteNameIdFirst && id <= vkb::kMakerNoteNameIdLast) {
                EXPECT_TRUE(ids.count(id)) << file << ": no row names " << id;
            }
        }
    }
    const auto english = Load("vkb4enu.dll");
    ASSERT_NE(english, nullptr);
    for (const vkb::MakerTagTable& table : vkb::AllMakerTagTables())
        for (const vkb::MakerTag& row : table.tags)
            EXPECT_EQ(english->Find(static_cast<uint16_t>(table.nameIdBase + row.id)).value_or(""), row.key);
}

TEST(MakerNoteNames, EachFamilyFindsItsOwnTable) {
    // The same number is another tag for each maker.
    const vkb::MakerTagTable canon = vkb::MakerTagsOf(vkb::MakerFamily::kCanon, vkb::kIfdMakerNote);
    const vkb::MakerTagTable nikon = vkb::MakerTagsOf(vkb::MakerFamily::kNikon, vkb::kIfdMakerNote);
    ASSERT_NE(vkb::FindMakerTag(canon, 0x0095), nullptr);
    ASSERT_NE(vkb::FindMakerTag(nikon, 0x0095), nullptr);
    EXPECT_EQ(vkb::FindMakerTag(canon, 0x0095)->key, "LensModel");
    EXPECT_EQ(vkb::FindMakerTag(nikon, 0x0095)->key, "NoiseReduction");
    const vkb::MakerTagTable equipment =
        vkb::MakerTagsOf(vkb::MakerFamily::kOlympus, vkb::kIfdMakerNoteEquipment);
    ASSERT_NE(vkb::FindMakerTag(equipment, 0x0203), nullptr);
    EXPECT_EQ(vkb::FindMakerTag(equipment, 0x0203)->key, "LensModel");
    EXPECT_TRUE(vkb::MakerTagsOf(vkb::MakerFamily::kCanon, vkb::kIfdMakerNoteEquipment).tags.empty());
    EXPECT_TRUE(vkb::MakerTagsOf(vkb::MakerFamily::kNone, vkb::kIfdMakerNote).tags.empty());
}

}  // namespace

// The texts of the two built modules: every string id the renderers and the
// walk load is there, in both languages, and keeps to the rules the
// renderers rely on.
#include <gtest/gtest.h>
#include <utf8.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/language_module.h"

namespace {

using vkb::LanguageModule;

struct IdRange {
    uint16_t first, last;
};

// The value texts and text pieces the renderers load, as ranges of ids.
constexpr IdRange kRendererIds[] = {
    {65240, 65250},  // GPS differential, distance, direction, speed refs, 3-D measurement
    {65288, 65337},  // GPS refs and status; Exif enumerations 65297-65335; red-eye 65336-65337
    {65338, 65338},  // no flash function
    {65340, 65400},  // flash phrases, light sources, metering, sensitivity, exposure program,
                     // components, colour space
    {65401, 65401},  // SubjectDistance infinity
    {65443, 65460},  // TIFF enumerations
    {65470, 65500},
    {65508, 65520},  // shared words, NoValueText, CFA colours
    {65529, 65530},  // inch, centimetre
    {65533, 65535},  // GPS marks
};

// Ids inside those ranges that no table uses.
constexpr uint16_t kUnusedIds[] = {65339, 65399};

// Tag names the walk looks up: the GPS tags and the pointer tags.
constexpr uint16_t kRequiredTagNames[] = {
    0x8769, 0x8825, 0xA005, 0x8827, 0x010F, 0x0110, 0x0112, 0x829A, 0x829D, 0x9209, 0x927C,
};

bool IsUnused(uint16_t id) {
    for (uint16_t u : kUnusedIds)
        if (u == id) return true;
    return false;
}

struct ModuleCase {
    const char* file;
    vkb::VersionNumbers version;
};

const ModuleCase kModules[] = {
    {"vkb4enu.dll", {4, 1600, 14032, 1033}},
    {"vkb4jpn.dll", {4, 1600, 14032, 1041}},
};

std::unique_ptr<LanguageModule> Load(const char* file) {
    return LanguageModule::Load(std::string(VKB_BIN_DIR) + "/" + file);
}

TEST(ModuleTexts, BothModulesLoadWithTheirOwnVersions) {
    for (const ModuleCase& m : kModules) {
        const auto module = Load(m.file);
        ASSERT_NE(module, nullptr) << m.file;
        EXPECT_EQ(module->fileVersion(), m.version) << m.file;
        EXPECT_EQ(module->productVersion(), m.version) << m.file;
    }
}

TEST(ModuleTexts, EveryRendererIdAndTagNameIsPresent) {
    for (const ModuleCase& m : kModules) {
        const auto module = Load(m.file);
        ASSERT_NE(module, nullptr);
        for (const IdRange& range : kRendererIds) {
            for (uint32_t id = range.first; id <= range.last; ++id) {
                if (IsUnused(static_cast<uint16_t>(id))) continue;
                const auto text = module->Find(static_cast<uint16_t>(id));
                EXPECT_TRUE(text && !text->empty()) << m.file << ": string " << id;
            }
        }
        for (uint32_t tag = 0x0000; tag <= 0x001F; ++tag)
            EXPECT_TRUE(module->Find(static_cast<uint16_t>(tag))) << m.file << ": GPS tag " << tag;
        for (uint16_t tag : kRequiredTagNames) EXPECT_TRUE(module->Find(tag)) << m.file << ": tag " << tag;
    }
}

TEST(ModuleTexts, KeepToTheRulesOfTheRenderers) {
    for (const ModuleCase& m : kModules) {
        const auto module = Load(m.file);
        ASSERT_NE(module, nullptr);
        auto text = [&](uint16_t id) { return std::string(module->Find(id).value_or("")); };

        // A joined flash text loses the last two bytes of its last phrase:
        // they must be a separator of two single-byte characters.
        for (uint16_t id = 65336; id <= 65349; ++id) {
            if (id == 65339) continue;
            const std::string phrase = text(id);
            ASSERT_GE(phrase.size(), 3u) << m.file << ": " << id;
            EXPECT_EQ(phrase.substr(phrase.size() - 2), ", ") << m.file << ": " << id;
            const std::string kept = phrase.substr(0, phrase.size() - 2);
            EXPECT_TRUE(utf8::is_valid(kept.begin(), kept.end())) << m.file << ": " << id;
        }
        // GPS marks become part of a built format "%d.%09d" + mark of at
        // most 31 characters.
        for (uint16_t id : {65533, 65534, 65535}) {
            EXPECT_EQ(text(id).find('%'), std::string::npos) << m.file << ": " << id;
            EXPECT_LE(text(id).size() + 7, 31u) << m.file << ": " << id;
        }
        // Component and colour names fill 32-byte working texts.
        for (uint16_t id = 65393; id <= 65398; ++id) EXPECT_LE(text(id).size(), 31u) << m.file;
        for (uint16_t id = 65514; id <= 65520; ++id) EXPECT_LE(text(id).size(), 31u) << m.file;
        EXPECT_LE(text(65509).size(), 31u) << m.file;
    }
}

TEST(ModuleTexts, AllTextsAreValidUtf8AndNamesFitTheirField) {
    for (const ModuleCase& m : kModules) {
        const auto module = Load(m.file);
        ASSERT_NE(module, nullptr);
        EXPECT_GT(module->stringCount(), 350u) << m.file;
        for (const uint16_t id : module->StringIds()) {
            const auto t = module->Find(id);
            ASSERT_TRUE(t);
            EXPECT_TRUE(utf8::is_valid(t->begin(), t->end())) << m.file << ": " << id;
            if (id < 65240) {
                EXPECT_LE(t->size(), 511u) << m.file << ": tag name " << id;
            }
        }
    }
}

}  // namespace

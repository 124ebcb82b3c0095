// The module layer: loading by name or path, unloading, and copying
// HTML_FORM blocks out of the module.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "interface/resource_manager.h"
#include "platform/text_encoding.h"

namespace {

// Each test drives a fresh CResourceManager, so no module carries over from one test to the next.
// Strings are looked up through LanguageTexts(), which is null while nothing is loaded, and forms
// are copied by LoadFormResource() into the caller's buffer, with 0 for success and -1 for
// refusal. Paths built from the narrow build macros pass through Wide() first, because
// LoadLanguageModule takes UTF-16 text.
std::u16string Wide(const std::string& s) { return vkb::Utf8ToUtf16(s); }

TEST(ResourceManager, LoadsByBareNameAndByPathAndUnloads) {
    vkb::CResourceManager resources;
    EXPECT_EQ(resources.LanguageTexts(), nullptr);
    EXPECT_FALSE(resources.FreeLanguageModule()) << "nothing loaded";

    ASSERT_TRUE(resources.LoadLanguageModule(u"vkb4enu.dll"));
    ASSERT_NE(resources.LanguageTexts(), nullptr);
    EXPECT_EQ(resources.LanguageTexts()->Find(0x010F), "Make");
    EXPECT_TRUE(resources.FreeLanguageModule());
    EXPECT_EQ(resources.LanguageTexts(), nullptr);
    EXPECT_FALSE(resources.FreeLanguageModule());

    // This load gives a directory where the block above gave a bare file name, and it uses the
    // same object after a free, so unloading must leave the manager ready for another module.
    const std::u16string path = Wide(std::string(VKB_BIN_DIR) + "/vkb4jpn.dll");
    ASSERT_TRUE(resources.LoadLanguageModule(path.c_str()));
    EXPECT_EQ(resources.LanguageTexts()->Find(0x010F), "メーカー名");
}

TEST(ResourceManager, AFailedLoadLeavesNoModule) {
    vkb::CResourceManager resources;
    EXPECT_FALSE(resources.LoadLanguageModule(u"vkb4xxx.dll"));
    EXPECT_FALSE(resources.LoadLanguageModule(u"/no/such/vkb4enu.dll"));
    EXPECT_FALSE(resources.LoadLanguageModule(nullptr));
    EXPECT_EQ(resources.LanguageTexts(), nullptr);
}

struct FormCase {
    const char* what;
    uint32_t id;
    const char* type;
    int32_t length;
    int32_t result;
};

// The test module's form 64000 is 24 bytes, form 64001 five.
constexpr FormCase kFormCases[] = {
    {"the whole form", 64000, "HTML_FORM", 24, 0},
    {"the start of a form", 64000, "HTML_FORM", 5, 0},
    {"a length below 5", 64000, "HTML_FORM", 4, -1},
    {"a negative length", 64000, "HTML_FORM", -1, -1},
    {"high id bits are ignored", 0xABCD0000u | 64000, "HTML_FORM", 24, 0},
    {"a form of exactly five bytes", 64001, "HTML_FORM", 5, 0},
    {"longer than the form", 64001, "HTML_FORM", 6, -1},
    {"a missing form", 64002, "HTML_FORM", 24, -1},
    {"another resource type", 64000, "RCDATA", 24, -1},
};

TEST(ResourceManager, CopiesFormsOnlyWhenTheyHoldTheLength) {
    vkb::CResourceManager resources;
    const std::u16string path = Wide(VKB_TEST_MODULE);
    ASSERT_TRUE(resources.LoadLanguageModule(path.c_str()));
    for (const FormCase& c : kFormCases) {
        // The buffer is longer than the largest request, 24 bytes, so out[c.length] below stays
        // inside it. The fill value occurs in neither form, which lets the checks tell written
        // bytes from untouched ones.
        std::array<uint8_t, 32> out;
        out.fill(0xEE);
        EXPECT_EQ(resources.LoadFormResource(c.id, c.type, c.length, out.data()), c.result) << c.what;
        if (c.result == 0) {
            // Taking the id modulo 65536 mirrors the lookup: 0xABCD0000 | 64000 still selects form
            // 64000. The explicit lengths 24 and 5 keep the embedded zero bytes, where a string
            // built from the bare literal would end.
            const std::string expected = c.id % 65536 == 64000 ? std::string("<html>\0\0\0\0\0\0\0\0\0\0ab\ncd\0\0\0", 24)
                                                              : std::string("xyz\0\0", 5);
            EXPECT_EQ(std::string(out.begin(), out.begin() + c.length), expected.substr(0, c.length)) << c.what;
            EXPECT_EQ(out[c.length], 0xEE) << c.what << ": nothing past the length";
        } else {
            for (uint8_t b : out) ASSERT_EQ(b, 0xEE) << c.what << ": nothing copied";
        }
    }
}

TEST(ResourceManager, FindsNoFormWithoutAModule) {
    vkb::CResourceManager resources;
    std::array<uint8_t, 32> out{};
    EXPECT_EQ(resources.LoadFormResource(64000, "HTML_FORM", 24, out.data()), -1);
}

}  // namespace

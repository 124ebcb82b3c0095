// A context's language module: loading by name or path, one at a time,
// unloading; and copying HTML_FORM blocks out of a module.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "interface/context.h"
#include "platform/form_resource.h"
#include "platform/language_module.h"
#include "platform/text_encoding.h"
#include "vkbcore.h"

namespace {

std::u16string Wide(const std::string& s) {
    return vkb::Utf8ToUtf16(s);
}

int32_t Initialize(vkb::Context& context, const char16_t* name) {
    // The request and the name it points to need to last only for this call.
    const InitializeRequest request{name};
    return context.Initialize(&request);
}

TEST(ContextModule, LoadsByBareNameAndByPathAndUnloads) {
    vkb::Context context;
    EXPECT_EQ(context.module(), nullptr);
    // An empty name asks for an unload, which fails when no module is held; the same call returns
    // 0 further down, once one is.
    EXPECT_EQ(Initialize(context, u""), VKB_E_MODULE) << "nothing loaded";

    ASSERT_EQ(Initialize(context, u"vkb4enu.dll"), 0);
    ASSERT_NE(context.module(), nullptr);
    EXPECT_EQ(context.module()->Find(0x010F), "Make");
    // A second load is refused with -1, not VKB_E_MODULE, and does not replace the first; the
    // caller has to unload before changing language.
    EXPECT_EQ(Initialize(context, u"vkb4jpn.dll"), -1) << "one module at a time";
    EXPECT_EQ(context.module()->Find(0x010F), "Make") << "the module held stays";
    EXPECT_EQ(Initialize(context, u""), 0);
    EXPECT_EQ(context.module(), nullptr);
    EXPECT_EQ(Initialize(context, nullptr), VKB_E_MODULE) << "a null name unloads too";

    const std::u16string path = Wide(std::string(VKB_BIN_DIR) + "/vkb4jpn.dll");
    ASSERT_EQ(Initialize(context, path.c_str()), 0);
    EXPECT_EQ(context.module()->Find(0x010F), "メーカー名");
}

TEST(ContextModule, AFailedLoadLeavesNoModule) {
    vkb::Context context;
    EXPECT_EQ(Initialize(context, u"vkb4xxx.dll"), VKB_E_MODULE);
    EXPECT_EQ(Initialize(context, u"/no/such/vkb4enu.dll"), VKB_E_MODULE);
    // A null request is told apart from a null name: it gives -1, where a request with a null name
    // is an unload.
    EXPECT_EQ(context.Initialize(nullptr), -1);
    EXPECT_EQ(context.module(), nullptr);
}

TEST(ContextModule, ContextsHoldModulesOfTheirOwn) {
    vkb::Context english;
    vkb::Context japanese;
    ASSERT_EQ(Initialize(english, u"vkb4enu.dll"), 0);
    ASSERT_EQ(Initialize(japanese, u"vkb4jpn.dll"), 0);
    EXPECT_EQ(english.module()->Find(0x010F), "Make");
    EXPECT_EQ(japanese.module()->Find(0x010F), "メーカー名");
    // Unloading one context must leave the other's module in place, so the Japanese text is looked
    // up again afterwards.
    ASSERT_EQ(Initialize(english, u""), 0);
    EXPECT_EQ(english.module(), nullptr);
    EXPECT_EQ(japanese.module()->Find(0x010F), "メーカー名");
}

// One call of LoadFormResource and its outcome: result 0 means exactly length bytes were copied,
// -1 that the output was left untouched. what labels the case in failure messages.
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

TEST(FormResource, CopiesFormsOnlyWhenTheyHoldTheLength) {
    const auto module = vkb::LanguageModule::Load(VKB_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    for (const FormCase& c : kFormCases) {
        // Larger than the longest length asked for, 24, so out[length] is inside the array even
        // for the whole form. The 0xEE fill occurs in neither form, which makes a stray write
        // visible.
        std::array<uint8_t, 32> out;
        out.fill(0xEE);
        EXPECT_EQ(vkb::LoadFormResource(module.get(), c.id, c.type, c.length, out.data()), c.result)
            << c.what;
        if (c.result == 0) {
            // Only the low 16 bits choose the form, so the expected text is chosen the same way:
            // 0xABCDFA00 % 65536 is 64000. The explicit sizes 24 and 5 keep the embedded zeros;
            // without them the string would end at the first one, after "<html>".
            const std::string expected = c.id % 65536 == 64000
                                             ? std::string("<html>\0\0\0\0\0\0\0\0\0\0ab\ncd\0\0\0", 24)
                                             : std::string("xyz\0\0", 5);
            // A shorter request gets a prefix: length 5 of form 64000 gives "<html".
            EXPECT_EQ(std::string(out.begin(), out.begin() + c.length), expected.substr(0, c.length))
                << c.what;
            EXPECT_EQ(out[c.length], 0xEE) << c.what << ": nothing past the length";
        } else {
            for (uint8_t b : out) ASSERT_EQ(b, 0xEE) << c.what << ": nothing copied";
        }
    }
}

TEST(FormResource, FindsNoFormWithoutAModule) {
    std::array<uint8_t, 32> out{};
    // Id, type and length are those of a case that succeeds with the test module, so the null
    // module alone causes the -1.
    EXPECT_EQ(vkb::LoadFormResource(nullptr, 64000, "HTML_FORM", 24, out.data()), -1);
}

}  // namespace

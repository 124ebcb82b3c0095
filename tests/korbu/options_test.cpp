#include <gtest/gtest.h>

#include <vector>

#include "options.h"

namespace {

korbu::ParsedOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "korbu");
    return korbu::ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

TEST(KorbuOptions, TextListingIsTheDefault) {
    const auto p = Parse({"a.jpg"});
    ASSERT_TRUE(p.options);
    EXPECT_FALSE(p.options->raw);
    EXPECT_EQ(p.options->language, korbu::Language::kEnglish);
    EXPECT_FALSE(p.options->noUnits);
    EXPECT_EQ(p.options->files, std::vector<std::string>{"a.jpg"});
}

TEST(KorbuOptions, ReadsLanguageUnitsAndQueries) {
    const auto p = Parse({"--lang", "ja", "--no-units", "--checksum", "m.dll", "--file-version=x.so",
                          "b.tif"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->language, korbu::Language::kJapanese);
    EXPECT_TRUE(p.options->noUnits);
    EXPECT_EQ(p.options->checksumFiles, std::vector<std::string>{"m.dll"});
    EXPECT_EQ(p.options->versionFiles, std::vector<std::string>{"x.so"});
    EXPECT_EQ(p.options->files, std::vector<std::string>{"b.tif"});
    EXPECT_STREQ(korbu::ModuleName(korbu::Language::kJapanese), "vkb4jpn.dll");
    EXPECT_STREQ(korbu::ModuleName(korbu::Language::kEnglish), "vkb4enu.dll");
    ASSERT_TRUE(Parse({"--lang=en", "--checksum", "only.dll"}).options);
}

struct BadLine {
    std::vector<const char*> args;
    const char* error;
};

TEST(KorbuOptions, RefusesWrongCommandLines) {
    const BadLine bad[] = {
        {{}, "no file named"},
        {{"--lang", "de", "a.jpg"}, "--lang takes en or ja"},
        {{"--lang"}, "--lang takes en or ja"},
        {{"--checksum"}, "--checksum needs a file"},
        {{"--file-version="}, "--file-version needs a file"},
        {{"--colour", "a.jpg"}, "unknown option '--colour'"},
    };
    for (const BadLine& b : bad) {
        const auto p = Parse(b.args);
        EXPECT_FALSE(p.options);
        EXPECT_EQ(p.error, b.error);
    }
}

}  // namespace

// The resource compiler: page templates, string and version sources, the
// module it writes, and that it writes the same bytes on every build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "compile_error.h"
#include "form_source.h"
#include "module_content.h"
#include "module_fixtures.h"
#include "module_source.h"
#include "tag_names_header.h"
#include "platform/language_module.h"
#include "tiff_builder.h"

namespace {

using vkbrc::CompileError;

std::string Block(const std::string& source) {
    const auto bytes = vkbrc::CompileForm(source, "form_64000.html");
    return std::string(bytes.begin(), bytes.end());
}

std::string ErrorOf(const std::string& source) {
    try {
        vkbrc::CompileForm(source, "form_64000.html");
    } catch (const CompileError& e) {
        return e.what();
    }
    return "<no error>";
}

struct FormCase {
    const char* what;
    const char* source;
    std::string block;
};

const FormCase kForms[] = {
    {"one segment padded to its size", "@@slot 0 8\nabc\n", std::string("abc\0\0\0\0\0", 8)},
    {"no final line break", "@@slot 0 4\nabc", std::string("abc\0", 4)},
    {"lines joined with \\n", "@@slot 0 8\na\nb\nc\n", std::string("a\nb\nc\0\0\0", 8)},
    {"an empty last line is kept", "@@slot 0 4\na\n\n", std::string("a\n\0\0", 4)},
    {"an empty segment", "@@slot 3 2\n@@slot 4 2\nx\n", std::string("\0\0x\0", 4)},
    {"slots without markers take nothing", "@@slot 1 3\nab\n@@slot 10 3\ncd\n", std::string("ab\0cd\0", 6)},
    {"a marker-like text line is only text when it does not start the line", "@@slot 0 16\n x @@slot 1 2\n",
     std::string(" x @@slot 1 2\0\0\0", 16)},
    {"an empty file is an empty block", "", std::string()},
};

TEST(VkbrcForm, CompilesSegmentsBackToBack) {
    for (const FormCase& c : kForms) EXPECT_EQ(Block(c.source), c.block) << c.what;
}

struct FormErrorCase {
    const char* what;
    std::string source;
    const char* message;  // part of the message
};

const FormErrorCase kFormErrors[] = {
    {"text and zero byte one over", "@@slot 2 3\nabc\n",
     "form_64000.html: slot 2: text of 3 bytes, size 3: the text and its zero byte do not fit"},
    {"a zero byte inside", std::string("@@slot 0 9\na\0b\n", 15), "holds a zero byte"},
    {"slots out of order", "@@slot 2 4\na\n@@slot 1 4\nb\n", "slot 1 follows slot 2"},
    {"a slot given twice", "@@slot 2 4\na\n@@slot 2 4\nb\n", "slot 2 follows slot 2"},
    {"a slot past 10", "@@slot 11 4\na\n", "slot 11 is not one of 0 to 10"},
    {"a malformed marker", "@@slot 1\na\n", "a marker line reads"},
    {"a size that is not a number", "@@slot 1 x\na\n", "a marker line reads"},
    {"text before the first marker", "<html>\n@@slot 0 8\n", "form_64000.html:1: text before"},
    {"a segment of size 0", "@@slot 0 0\n", "size 0: the text and its zero byte do not fit"},
};

TEST(VkbrcForm, RefusesSegmentsThatDoNotFitAndNamesThem) {
    for (const FormErrorCase& c : kFormErrors) {
        const std::string message = ErrorOf(c.source);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(VkbrcStrings, ParsesIdsEscapesAndComments) {
    vkbrc::ModuleContent content;
    vkbrc::ParseStringSource("# comment\n\n1\tone\n0x0110\tModel\n7\ta\\sb\\tc\\nd\\\\e\\s\n8\t\n", "t.str",
                             content);
    EXPECT_EQ(content.strings.at(1), "one");
    EXPECT_EQ(content.strings.at(0x110), "Model");
    EXPECT_EQ(content.strings.at(7), "a b\tc\nd\\e ");
    EXPECT_EQ(content.strings.at(8), "");
}

struct StringErrorCase {
    const char* source;
    const char* message;
};

const StringErrorCase kStringErrors[] = {
    {"1\tone\n1\tagain\n", "t.str:2: string 1 is given twice"},
    {"65536\tx\n", "t.str:1: the id is not a number"},
    {"-1\tx\n", "the id is not a number"},
    {"12 x\n", "t.str:1: a string line is an id, a TAB and the text"},
    {"1\ttrailing blank \n", "ends in white space"},
    {"1\tcarriage return\r\n", "ends in white space"},
    {"1\tbad \\q escape\n", "unknown escape \\q"},
    {"1\tlone\\\n", "lone backslash"},
    {"1\t\xff\xfe\n", "not valid UTF-8"},
};

TEST(VkbrcStrings, RefusesFaultyLinesNamingFileAndLine) {
    for (const StringErrorCase& c : kStringErrors) {
        vkbrc::ModuleContent content;
        std::string message = "<no error>";
        try {
            vkbrc::ParseStringSource(c.source, "t.str", content);
        } catch (const CompileError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.source << ": " << message;
    }
}

TEST(VkbrcVersions, NeedsBothVersionsOnce) {
    vkbrc::ModuleContent content;
    vkbrc::ParseVersionSource("# c\nfile-version 1.2.3.4\nproduct-version 65535.0.0.9\n", "m", content);
    EXPECT_EQ(content.fileVersion, (std::array<uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(content.productVersion, (std::array<uint16_t, 4>{65535, 0, 0, 9}));
    for (const char* bad :
         {"file-version 1.2.3.4\n", "file-version 1.2.3\nproduct-version 1.2.3.4\n",
          "file-version 1.2.3.65536\nproduct-version 1.2.3.4\n",
          "file-version 1.2.3.4\nfile-version 1.2.3.4\nproduct-version 1.2.3.4\n", "version 1.2.3.4\n"}) {
        vkbrc::ModuleContent c;
        EXPECT_THROW(vkbrc::ParseVersionSource(bad, "m", c), CompileError) << bad;
    }
}

TEST(VkbrcModule, WritesWhatTheLoaderReadsBack) {
    vkbrc::ModuleContent content;
    content.fileVersion = {1, 2, 3, 4};
    content.productVersion = {5, 6, 7, 8};
    content.strings = {{0, "zero"}, {65535, "last"}, {300, ""}};
    content.forms = {{64000, {'a', 0, 'b', 0, 0}}};
    const auto bytes = vkbrc::WriteModule(content);
    const auto module = vkb::LanguageModule::FromBytes(bytes);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Find(0), "zero");
    EXPECT_EQ(module->Find(65535), "last");
    EXPECT_EQ(module->Find(300), "");
    EXPECT_EQ(module->stringCount(), 3u);
    ASSERT_TRUE(module->FindForm(64000));
    EXPECT_EQ(module->FindForm(64000)->size(), 5u);
    EXPECT_EQ(module->fileVersion(), (vkb::VersionNumbers{1, 2, 3, 4}));

    // An empty module is a module too.
    EXPECT_NE(vkb::LanguageModule::FromBytes(vkbrc::WriteModule({})), nullptr);
}

// The viewer recognises the modules by their checksums, generated from the
// built files: every build must write the same bytes.
TEST(VkbrcModule, BuildsAreByteForByteTheSame) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(vkbtest::WriteTempFile("marker", {})).parent_path();
    for (const char* lang : {"enu", "jpn"}) {
        const std::string source = std::string(VKB_LANGRES_DIR) + "/" + lang;
        std::vector<std::vector<uint8_t>> builds;
        for (int run = 0; run < 2; ++run) {
            const std::string out = (folder / (std::string(lang) + std::to_string(run) + ".dll")).string();
            const std::string command = std::string(VKB_VKBRC) + " --out " + out + " " + source;
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            builds.push_back(vkbtest::ReadFileBytes(out));
        }
        EXPECT_FALSE(builds[0].empty());
        EXPECT_EQ(builds[0], builds[1]) << lang;
        const std::string built = std::string(VKB_BIN_DIR) + "/vkb4" + lang + ".dll";
        EXPECT_EQ(builds[0], vkbtest::ReadFileBytes(built)) << built;
    }
}

TEST(VkbrcModule, ReadsAFolderInNameOrder) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(vkbtest::WriteTempFile("langfolder_marker", {})).parent_path() / "lang";
    fs::create_directories(folder);
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    };
    write("module.txt", "file-version 1.0.0.0\nproduct-version 1.0.0.0\n");
    write("b.str", "2\ttwo\n");
    write("a.str", "1\tone\n");
    write("form_64001.html", "@@slot 0 4\nabc\n");
    write("notes.md", "ignored\n");
    const auto content = vkbrc::ReadModuleFolder(folder);
    EXPECT_EQ(content.strings.size(), 2u);
    EXPECT_EQ(content.forms.at(64001).size(), 4u);

    write("c.str", "1\tagain\n");
    try {
        vkbrc::ReadModuleFolder(folder);
        ADD_FAILURE() << "a string given in two files";
    } catch (const CompileError& e) {
        EXPECT_NE(std::string(e.what()).find("c.str:1: string 1 is given twice"), std::string::npos)
            << e.what();
    }
    fs::remove(folder / "c.str");
    write("form_x.html", "");
    EXPECT_THROW(vkbrc::ReadModuleFolder(folder), CompileError);
}

}  // namespace

// The English keys: the names of each string source as C++ literals, by
// id, one table per source, under the name its pair gives.
TEST(VkbrcTagNames, WritesEveryNameAsALiteralInTagOrder) {
    const std::map<uint16_t, std::string> names = {{0x010F, "Make"},
                                                   {0x0001, "GPSLatitudeRef"},
                                                   {0xA434, "a\"b\\c"},
                                                   {0x9999,
                                                    "caf\xC3\xA9"
                                                    "1"}};
    const std::string header = vkbrc::TagNamesHeader(
        {{"Tag", "enu/tags.str", names}, {"Rw2Tag", "enu/rw2_tags.str", {{0xF002, "SensorWidth"}}}});
    EXPECT_NE(header.find("// Generated by vkbrc from enu/tags.str, enu/rw2_tags.str; do not edit."),
              std::string::npos);
    const size_t table = header.find("inline constexpr TagNameRow kEnglishTagNames[] = {");
    const size_t gps = header.find("{0x0001, \"GPSLatitudeRef\"},");
    const size_t make = header.find("{0x010F, \"Make\"},");
    const size_t accented = header.find("{0x9999, \"caf\\303\\2511\"},");  // octal escapes cannot eat the 1
    const size_t quoted = header.find("{0xA434, \"a\\\"b\\\\c\"},");
    const size_t rw2Table = header.find("inline constexpr TagNameRow kEnglishRw2TagNames[] = {");
    const size_t rw2 = header.find("{0xF002, \"SensorWidth\"},");
    ASSERT_NE(table, std::string::npos) << header;
    ASSERT_NE(gps, std::string::npos) << header;
    ASSERT_NE(make, std::string::npos) << header;
    ASSERT_NE(accented, std::string::npos) << header;
    ASSERT_NE(quoted, std::string::npos) << header;
    ASSERT_NE(rw2Table, std::string::npos) << header;
    ASSERT_NE(rw2, std::string::npos) << header;
    EXPECT_LT(table, gps);
    EXPECT_LT(gps, make);
    EXPECT_LT(make, accented);
    EXPECT_LT(accented, quoted);
    EXPECT_LT(quoted, rw2Table);
    EXPECT_LT(rw2Table, rw2);
    // The table's name becomes part of an identifier.
    EXPECT_THROW(vkbrc::TagNamesHeader({{"Rw2-Tag", "enu/rw2_tags.str", {}}}), CompileError);
    EXPECT_THROW(vkbrc::TagNamesHeader({{"", "enu/tags.str", {}}}), CompileError);
}

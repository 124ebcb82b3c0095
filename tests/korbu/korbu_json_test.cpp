// korbu --json over many files: JSON Lines that parse back, one object per
// file with every entry, and bytes that are not UTF-8 in names and values.
// In the sanitizer build korbu runs with LeakSanitizer on, so a leak or a
// memory error in any of these runs shows as a wrong exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "korbu_run.h"
#include "tiff_builder.h"

using korbutest::Korbu;
using korbutest::Lines;
using nlohmann::json;

namespace {

const std::string kSamples = VKB_SAMPLES_DIR;

std::vector<json> ParseLines(const std::string& out) {
    std::vector<json> objects;
    for (const std::string& line : Lines(out)) objects.push_back(json::parse(line));  // throws on invalid JSON or UTF-8
    return objects;
}

bool IsLowercaseHex(const std::string& text) {
    if (text.size() % 2 != 0) return false;
    for (const char c : text)
        if ((c < '0' || c > '9') && (c < 'a' || c > 'f')) return false;
    return true;
}

TEST(KorbuJsonLines, HoldOneValidObjectPerFile) {
    const auto run = Korbu("--json -r " + kSamples);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> files = ParseLines(run.out);
    ASSERT_EQ(files.size(), korbutest::SampleCount());
    for (const json& file : files) {
        SCOPED_TRACE(file["path"].get<std::string>());
        EXPECT_EQ(file["result"]["code"], 0);
        EXPECT_EQ(file["result"]["message"], "ok");
        // As many entries as the text listing of the same file shows.
        const auto listed = Korbu(file["path"].get<std::string>());
        const std::string count = std::to_string(file["entries"].size()) + " entries\n";
        EXPECT_NE(listed.out.find(": " + count), std::string::npos) << listed.out.substr(0, 100);
        for (const json& entry : file["entries"]) {
            ASSERT_TRUE(entry["raw"].is_string());
            EXPECT_TRUE(IsLowercaseHex(entry["raw"].get<std::string>())) << entry.dump();
            for (const char* key : {"directory", "tag", "name", "type", "count", "value"})
                EXPECT_TRUE(entry.contains(key)) << key;
        }
    }
    const json& canon = files[0];
    EXPECT_EQ(canon["path"], kSamples + "/Canon_40D.jpg");
    EXPECT_EQ(canon["entries"][0], json::parse(R"({"directory":{"name":"Tiff","id":0},"tag":271,"name":"Make",
        "type":{"name":"ASCII","code":2},"count":6,"value":"Canon","raw":"43616e6f6e00"})"));
}

TEST(KorbuJsonLines, EveryFileOfABatchHasItsObjectBrokenOrNot) {
    const korbutest::TempFolder folder;
    korbutest::WriteBrokenBatch(folder.path());
    const auto run = Korbu("--json -r " + folder.path());
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<json> files = ParseLines(run.out);
    ASSERT_EQ(files.size(), 4u);  // cut, empty, good, text: every file tried
    for (const json& file : files) {
        const bool good = file["path"] == folder.path() + "/good.jpg";
        EXPECT_EQ(file["result"]["code"] == 0, good) << file.dump();
        EXPECT_NE(file["result"]["message"], "");
        EXPECT_EQ(file["entries"].empty(), !good);
    }
}

TEST(KorbuJsonLines, BytesThatAreNotUtf8LeaveTheJsonValid) {
    using namespace vkbtest;
    const korbutest::TempFolder folder;
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().AsciiRaw(0x010E, {'a', 0xFF, 0xC3, 'b', 0}).Ascii(0x010F, "Maker");
    const std::string path = folder.Write("bad\xFF" "name.tif", tiff.Build());
    // The file is read although the library takes paths as UTF-16.
    const auto run = Korbu("--json '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> files = ParseLines(run.out);
    ASSERT_EQ(files.size(), 1u);
    const json& entry = files[0]["entries"][0];
    EXPECT_EQ(entry["raw"], "61ffc36200");
    EXPECT_NE(entry["value"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos) << entry.dump();
    // The path is kept as it is, beside its readable form.
    std::string hex;
    for (const unsigned char c : path) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    EXPECT_EQ(files[0]["path_hex"], hex);
    EXPECT_NE(files[0]["path"].get<std::string>().find("bad\xEF\xBF\xBDname.tif"), std::string::npos);
}

}  // namespace

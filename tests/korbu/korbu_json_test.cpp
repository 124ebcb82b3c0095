// korbu --json over many files: JSON Lines that parse back, one object per
// file with every entry, and bytes that are not UTF-8 in names and values.
// In the sanitizer build korbu runs with LeakSanitizer on, so a leak or a
// memory error in any of these runs shows as a wrong exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "json_lines_reader.h"
#include "korbu_run.h"
#include "standard_tag_names.h"
#include "temp_folder.h"
#include "tiff_builder.h"

using korbutest::JsonEntry;
using korbutest::JsonFile;
using korbutest::Korbu;
using korbutest::ReadJsonLines;

namespace {

const std::string kSamples = VKB_SAMPLES_DIR;

bool IsLowercaseHex(const std::string& text) {
    if (text.size() % 2 != 0) return false;
    for (const char c : text)
        if ((c < '0' || c > '9') && (c < 'a' || c > 'f')) return false;
    return true;
}

TEST(KorbuJsonLines, HoldOneValidObjectPerFile) {
    const auto run = Korbu("--json -r " + kSamples);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<JsonFile> files = ReadJsonLines(run.out);
    ASSERT_EQ(files.size(), korbutest::SampleCount());
    for (const JsonFile& file : files) {
        SCOPED_TRACE(file.path);
        EXPECT_EQ(file.code, 0);
        EXPECT_EQ(file.message, "ok");
        EXPECT_FALSE(file.hasPathHex);
        // As many entries as the text listing of the same file shows, the
        // metadata directories' (a maker's note, XMP) among them.
        const auto listed = Korbu(file.path);
        const std::string count = std::to_string(file.entries.size()) + " entries\n";
        EXPECT_NE(listed.out.find(": " + count), std::string::npos) << listed.out.substr(0, 100);
        for (const JsonEntry& entry : file.entries) EXPECT_TRUE(IsLowercaseHex(entry.raw)) << entry.raw;
    }
    const JsonFile& canon = files[0];
    EXPECT_EQ(canon.path, kSamples + "/Canon_40D.jpg");
    const JsonEntry& make = canon.entries.at(0);
    EXPECT_EQ(make.directoryName, "Tiff");
    EXPECT_EQ(make.directoryId, 0);
    EXPECT_EQ(make.tag, 271);
    EXPECT_EQ(make.name, "Make");
    EXPECT_EQ(make.typeName, "ASCII");
    EXPECT_EQ(make.typeCode, 2);
    EXPECT_EQ(make.count, 6);
    EXPECT_EQ(make.value, "Canon");
    EXPECT_EQ(make.raw, "43616e6f6e00");
    EXPECT_EQ(make.key, "Make");
    EXPECT_TRUE(make.valuesAreText);
    EXPECT_EQ(make.valuesText, "Canon");  // without the terminating NUL that raw shows
    EXPECT_EQ(canon.container, "jpeg");
    EXPECT_EQ(canon.byteOrder, "II");
    // Big-endian and TIFF files say so.
    for (const JsonFile& file : files) {
        if (file.path.ends_with("/Jobagent.tiff")) {
            EXPECT_EQ(file.container, "tiff");
            EXPECT_EQ(file.byteOrder, "MM");
        }
        if (file.path.ends_with("/Canon_40D_photoshop_import.jpg")) {
            EXPECT_EQ(file.byteOrder, "MM");
        }
    }
}

TEST(KorbuJsonLines, EveryFileOfABatchHasItsObjectBrokenOrNot) {
    const korbutest::TempFolder folder;
    korbutest::WriteBrokenBatch(folder.path());
    const auto run = Korbu("--json -r " + folder.path());
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<JsonFile> files = ReadJsonLines(run.out);
    ASSERT_EQ(files.size(), 4u);  // cut, empty, good, text: every file tried
    for (const JsonFile& file : files) {
        const bool good = file.path == folder.path() + "/good.jpg";
        EXPECT_EQ(file.code == 0, good) << file.path;
        EXPECT_NE(file.message, "");
        EXPECT_EQ(file.entries.empty(), !good);
        // A failed file has no summary and no byte order: nothing of the
        // previous file may show in its line.
        EXPECT_EQ(file.summary.empty(), !good) << file.path;
        EXPECT_EQ(file.byteOrder.empty(), !good) << file.path;
        // The container is what the first bytes say, whether or not the
        // library could read the file.
        const bool cut = file.path.ends_with("/cut.jpg");
        EXPECT_EQ(file.container, good || cut ? "jpeg" : "unknown") << file.path;
    }
}

// The tags of TIFF/EP, Exif 2.31 to 3.0 and DNG have their keys and names
// in both languages, and an RW2's own IFD0 tags have theirs.
TEST(KorbuJsonLines, KeyAndNameEveryStandardTagAndAnRw2sOwn) {
    const korbutest::TempFolder folder;
    vkbtest::TiffBuilder tiff;
    for (const vkbtest::NamedTag& tag : vkbtest::kStandardTagNames) tiff.Ifd0().Short(tag.tag, {5});
    const std::string path = folder.Write("standard.dng", tiff.Build());
    const auto en = Korbu("--json " + path);
    const auto ja = Korbu("--json --lang ja " + path);
    ASSERT_EQ(en.status, 0) << en.err;
    ASSERT_EQ(ja.status, 0) << ja.err;
    const std::vector<JsonFile> english = ReadJsonLines(en.out);
    const std::vector<JsonFile> japanese = ReadJsonLines(ja.out);
    ASSERT_EQ(english.size(), 1u);
    ASSERT_EQ(japanese.size(), 1u);
    ASSERT_EQ(english[0].entries.size(), std::size(vkbtest::kStandardTagNames));
    ASSERT_EQ(japanese[0].entries.size(), std::size(vkbtest::kStandardTagNames));
    for (size_t i = 0; i < english[0].entries.size(); ++i) {
        const vkbtest::NamedTag& tag = vkbtest::kStandardTagNames[i];
        SCOPED_TRACE(tag.key);
        EXPECT_EQ(english[0].entries[i].key, tag.key);
        EXPECT_EQ(english[0].entries[i].name, tag.key);
        EXPECT_EQ(japanese[0].entries[i].key, tag.key);
        EXPECT_FALSE(japanese[0].entries[i].name.starts_with("0x")) << japanese[0].entries[i].name;
        EXPECT_NE(japanese[0].entries[i].name, tag.key);
    }

    vkbtest::TiffBuilder rw2;
    rw2.Ifd0().Short(0x0002, {3000}).Short(0x0017, {80});
    vkbtest::Bytes bytes = rw2.Build();
    bytes[2] = 0x55;
    const std::string raw = folder.Write("raw.rw2", bytes);
    const auto listed = Korbu("--json " + raw);
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<JsonFile> files = ReadJsonLines(listed.out);
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files[0].entries.size(), 2u);
    EXPECT_EQ(files[0].container, "rw2");
    EXPECT_EQ(files[0].entries[0].key, "SensorWidth");
    EXPECT_EQ(files[0].entries[0].name, "SensorWidth");
    EXPECT_EQ(files[0].entries[1].key, "ISO");
    EXPECT_EQ(files[0].entries[1].value, "0x0050");
    const auto text = Korbu("--lang ja " + raw);
    EXPECT_NE(text.out.find("\nTiff       0x0017  ISO感度"), std::string::npos) << text.out;
}

// Every line names the kind of its file as the library tells it: the
// containers it reads, the raw formats of TIFF files, and videos, which are
// no HEIF files for all their file-type box.
TEST(KorbuJsonLines, NameTheKindOfEveryFile) {
    const korbutest::TempFolder folder;
    vkbtest::TiffBuilder nef;
    nef.Ifd0().Ascii(0x010F, "NIKON CORPORATION").Long(0x014A, {8});
    vkbtest::TiffBuilder dng;
    dng.Ifd0().Byte(0xC612, {1, 4, 0, 0}).Ascii(0x010F, "Maker");
    const std::string data = kSamples + "/../tests/data/";
    const struct {
        std::string path;
        const char* container;
        int status;
    } cases[] = {
        {kSamples + "/Canon_40D.jpg", "jpeg", 0},
        {kSamples + "/Jobagent.tiff", "tiff", 0},
        {data + "canon_40d.heic", "heif", 0},
        {data + "canon_40d.avif", "avif", 0},
        {data + "canon_40d.png", "png", 0},
        {data + "canon_40d.webp", "webp", 0},
        {data + "canon_40d.jxl", "jxl", 0},
        {data + "codestream.jxl", "jxl", 3},
        {folder.Write("a.nef", nef.Build()), "nef", 0},
        {folder.Write("a.dng", dng.Build()), "dng", 0},
        {folder.Write("clip.mp4", {0, 0, 0, 16, 'f', 't', 'y', 'p', 'm', 'p', '4', '2', 0, 0, 0, 0}), "mp4",
         1},
        {folder.Write("clip.mov", {0, 0, 0, 16, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ', 0, 0, 2, 0}), "mov",
         1},
        {folder.Write("notes.txt", {'h', 'i', '\n'}), "unknown", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto run = Korbu("--json " + c.path);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<JsonFile> files = ReadJsonLines(run.out);
        ASSERT_EQ(files.size(), 1u) << run.out;
        EXPECT_EQ(files[0].container, c.container);
    }
}

TEST(KorbuJsonLines, BytesThatAreNotUtf8LeaveTheJsonValid) {
    using namespace vkbtest;
    const korbutest::TempFolder folder;
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().AsciiRaw(0x010E, {'a', 0xFF, 0xC3, 'b', 0}).Ascii(0x010F, "Maker");
    const std::string path = folder.Write(
        "bad\xFF"
        "name.tif",
        tiff.Build());
    // The file is read although the library takes paths as UTF-16.
    const auto run = Korbu("--json '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<JsonFile> files = ReadJsonLines(run.out);
    ASSERT_EQ(files.size(), 1u);
    const JsonEntry& entry = files[0].entries.at(0);
    EXPECT_EQ(entry.raw, "61ffc36200");
    EXPECT_NE(entry.value.find("\xEF\xBF\xBD"), std::string::npos) << entry.value;
    // The path is kept as it is, beside its readable form.
    std::string hex;
    for (const unsigned char c : path) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    EXPECT_TRUE(files[0].hasPathHex);
    EXPECT_EQ(files[0].pathHex, hex);
    EXPECT_NE(files[0].path.find("bad\xEF\xBF\xBDname.tif"), std::string::npos);
}

// The reader takes korbu's shape and nothing else, so that the tests above
// cannot pass on lines of another form.
TEST(KorbuJsonLines, TheReaderRefusesLinesOfAnotherShape) {
    const std::string good =
        R"({"path":"a.jpg","result":{"code":0,"message":"ok"},"summary":{"make":"Canon","gps":{"latitude":1.5}},)"
        R"("entries":[{"directory":{"name":"Tiff","id":0},"tag":271,"key":"Make","name":"Make",)"
        R"("type":{"name":"ASCII","code":2},"count":6,"value":"Canon","values":"Canon","raw":"00"}]})";
    const std::vector<JsonFile> read = ReadJsonLines(good + "\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].summary.at("make"), "\"Canon\"");
    EXPECT_EQ(read[0].summary.at("gps.latitude"), "1.5");
    const std::string bad[] = {
        R"({"path":"a.jpg","result":{"code":0,"message":"ok"},"summary":{}})",  // no entries
        R"({"path":"a.jpg","result":{"code":0,"message":"ok"},"entries":[]})",  // no summary
        R"({"path":"a.jpg","result":{"code":0,"message":"ok"},"summary":{},"entries":[],"more":1})",  // a key
                                                                                                      // too
                                                                                                      // many
        R"({"path":"a.jpg","result":{"code":0},"summary":{},"entries":[]})",  // no message
        R"({"path":"a.jpg","result":{"code":0,"message":"ok"},"summary":{},"entries":[{"tag":1}]})",  // a
                                                                                                      // short
                                                                                                      // entry
        R"({"path":"a.jpg","result":{"code":0,"message":"ok"},"summary":{"gps":{}},"entries":[]})",   // an
                                                                                                      // empty
                                                                                                      // gps
        R"({"path":"a.jpg","result":{"code":0,"message":"ok"},"summary":{},"entries":[{"directory":{"name":"Tiff","id":0},)"
        R"("tag":271,"key":"Make","name":"Make","type":{"name":"SHORT","code":3},"count":1,"value":"1",)"
        R"("values":["1"],"raw":"0100"}]})",  // a number as text
        "{\"path\":\"\xFF\",\"result\":{\"code\":0,\"message\":\"ok\"},\"summary\":{},\"entries\":[]}",  // not
                                                                                                         // UTF-8
        R"({"path":"a.jpg")",  // cut
    };
    for (const std::string& line : bad)
        EXPECT_THROW(ReadJsonLines(good + "\n" + line + "\n"), std::runtime_error) << line;
}

}  // namespace

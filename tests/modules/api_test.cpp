// Module loading, the checksum command and the version query through the C
// interface of the shared library.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "module_checksums.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

// Drives the shared library only through its C functions, the way an outside caller would. The
// library keeps a loaded module and an opened file between calls, so the order of calls matters: a
// test loads a module, opens a file, begins the enumeration and then asks for one entry after
// another. Tests that expect no module rely on the earlier ones having unloaded theirs. Wide turns
// each byte into one UTF-16 unit, so it suits ASCII paths only.
std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// A null name still travels inside a valid request. That is a different case from
// vkbInitialize(nullptr), which has no request at all and gives -1 rather than VKB_E_MODULE.
int32_t Initialize(const char16_t* name) {
    const InitializeRequest request{name};
    return vkbInitialize(&request);
}

// The result carries the 32 checksum bits in a signed integer. Callers cast it to uint32_t before
// comparing, because a value such as 0xFC891918 comes back negative.
int32_t Checksum(const std::string& path) {
    std::u16string wide = Wide(path);
    return vkbBegin(VKB_CMD_FILE_CHECKSUM, wide.data());
}

TEST(Initialize, LoadsUnloadsAndRefusesASecondModule) {
    EXPECT_EQ(vkbInitialize(nullptr), -1);
    EXPECT_EQ(Initialize(u""), VKB_E_MODULE) << "nothing to unload";
    EXPECT_EQ(Initialize(nullptr), VKB_E_MODULE);

    EXPECT_EQ(Initialize(u"vkb4enu.dll"), 0) << "by bare name, beside the library";
    // The refusal is -1 even for the module already loaded, and it leaves that module in place:
    // the unload below still finds it and gives 0.
    EXPECT_EQ(Initialize(u"vkb4enu.dll"), -1) << "one module at a time";
    EXPECT_EQ(Initialize(u"vkb4jpn.dll"), -1);
    EXPECT_EQ(Initialize(u""), 0);
    EXPECT_EQ(Initialize(u""), VKB_E_MODULE);

    const std::u16string path = Wide(std::string(VKB_BIN_DIR) + "/vkb4jpn.dll");
    EXPECT_EQ(Initialize(path.c_str()), 0) << "by path, after unloading";
    EXPECT_EQ(Initialize(nullptr), 0) << "a null name unloads too";
}

TEST(Initialize, ReportsModulesThatCannotBeLoaded) {
    EXPECT_EQ(Initialize(u"vkb4xxx.dll"), VKB_E_MODULE);
    EXPECT_EQ(Initialize(u"/no/such/vkb4enu.dll"), VKB_E_MODULE);
    // The file exists and starts with the bytes 'M' and 'Z', yet holds nothing more, so neither
    // being present nor those two bytes is enough to load.
    const std::string text = vkbtest::WriteTempFile("fake.dll", {'M', 'Z', 0, 0});
    EXPECT_EQ(Initialize(Wide(text).c_str()), VKB_E_MODULE);
    EXPECT_EQ(Initialize(u""), VKB_E_MODULE) << "a failed load leaves nothing loaded";
}

// Collects the entries with room for long texts. The result is empty when the file does not open
// or has no entries, and it ends early at the first negative result.
std::vector<std::pair<std::string, std::string>> TextEntries(const std::string& file) {
    std::u16string path = Wide(file);
    std::vector<std::pair<std::string, std::string>> out;
    const int32_t n = vkbBegin(VKB_CMD_OPEN, path.data());
    if (n <= 0) return out;
    // The limits must equal the sizes of the two buffers below, since they are all the library is
    // told about the room behind the pointers.
    EnumerationRequest limits{512, 65536, 0};
    vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    std::vector<char> name(512), value(65536);
    for (int32_t i = 0; i < n; ++i) {
        EntryRequest request{};
        request.name = name.data();
        request.value = value.data();
        if (vkbBegin(VKB_CMD_NEXT_ENTRY, &request) < 0) break;
        out.emplace_back(name.data(), value.data());
    }
    return out;
}

// Every entry's name and value text as copied into fields of `limit` bytes
// each, with the result of each NextEntry; the bytes after each field's
// NUL are checked to be untouched.
struct CopiedTexts {
    std::vector<std::pair<std::string, std::string>> texts;
    // results[i] belongs to texts[i]; texts are kept for failed calls as well.
    std::vector<int32_t> results;
};

// Unlike TextEntries, this makes all n calls even after a negative result. A failed call stays on
// its entry, so the same entry can appear several times and the last ones may never be reached.
CopiedTexts CopyTexts(const std::string& file, int32_t limit) {
    std::u16string path = Wide(file);
    CopiedTexts copied;
    const int32_t n = vkbBegin(VKB_CMD_OPEN, path.data());
    EnumerationRequest limits{limit, limit, 0};
    EXPECT_EQ(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits), n);
    constexpr char kUntouched = 0x7F;
    for (int32_t i = 0; i < n; ++i) {
        // Each buffer is 64 bytes longer than the limit given to the library, so a write past the
        // limit lands in filler and is noticed. With limit 8, a text cut to 7 characters has its
        // NUL at index 7, and the 64 bytes after it must still be filler.
        std::vector<char> name(size_t(limit) + 64, kUntouched), value(size_t(limit) + 64, kUntouched);
        EntryRequest request{0, 0, 0, name.data(), value.data()};
        copied.results.push_back(vkbBegin(VKB_CMD_NEXT_ENTRY, &request));
        for (const auto* field : {&name, &value}) {
            const size_t end = std::string(field->data()).size();
            EXPECT_LT(end, size_t(limit)) << "the NUL within the field";
            EXPECT_EQ(std::count(field->begin() + long(end) + 1, field->end(), kUntouched),
                      long(field->size() - end - 1))
                << "bytes after the NUL";
        }
        copied.texts.emplace_back(name.data(), value.data());
    }
    return copied;
}

TEST(Initialize, TextsAreCopiedWholeOrCutToTheirFieldsAtEveryLength) {
    ASSERT_EQ(Initialize(u"vkb4enu.dll"), 0);
    // Values of the lengths where the copies change their way, and a camera file.
    vkbtest::TiffBuilder tiff;
    // The lengths sit just below, at and just above 16 and 32. They rise with the tag numbers,
    // which is the order the size check at the end expects.
    tiff.Ifd0()
        .Ascii(0x010E, std::string(15, 'a'))
        .Ascii(0x010F, std::string(16, 'b'))
        .Ascii(0x0110, std::string(17, 'c'))
        .Ascii(0x0131, std::string(31, 'd'))
        .Ascii(0x013B, std::string(32, 'e'))
        .Ascii(0x8298, std::string(33, 'f'));
    const std::string lengths = vkbtest::WriteTempFile("text_lengths.tif", tiff.Build());
    for (const std::string& file : {lengths, std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg"}) {
        SCOPED_TRACE(file);
        const CopiedTexts whole = CopyTexts(file, 65536);
        ASSERT_FALSE(whole.texts.empty());
        for (const int32_t result : whole.results) EXPECT_GE(result, 0);
        // Limit 1 has room for the NUL alone. Limits 16, 17 and 18 leave 15, 16 and 17 characters,
        // so the values of those lengths are each met both whole and cut.
        for (const int32_t limit : {1, 2, 8, 16, 17, 18, 32, 33, 34, 512}) {
            SCOPED_TRACE(limit);
            const CopiedTexts cut = CopyTexts(file, limit);
            ASSERT_EQ(cut.texts.size(), whole.texts.size());
            // A call gives -1 only when neither text fits its field, and
            // then stays on its entry.
            size_t at = 0;
            for (size_t i = 0; i < cut.texts.size(); ++i) {
                const auto& [name, value] = whole.texts[at];
                const size_t room = size_t(limit) - 1;
                EXPECT_EQ(cut.texts[i].first, name.substr(0, room));
                EXPECT_EQ(cut.texts[i].second, value.substr(0, room));
                // One text that fits is enough for success. With limit 17 the room is 16, so the
                // value of 17 characters is cut to 16, and the call still succeeds if the name has
                // at most 16.
                const bool neither = name.size() > room && value.size() > room;
                EXPECT_EQ(cut.results[i] < 0, neither) << name;
                if (!neither) ++at;
            }
        }
    }
    // The loop compares cut texts with whole ones only, so a text wrong in both would pass. This
    // checks the whole values against the lengths put into the file.
    const CopiedTexts whole = CopyTexts(lengths, 65536);
    std::vector<size_t> sizes;
    for (const auto& text : whole.texts) sizes.push_back(text.second.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{15, 16, 17, 31, 32, 33}));
    ASSERT_EQ(Initialize(u""), 0);
}

TEST(Initialize, TheModuleNamesTheEntries) {
    const std::string photo = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";
    std::u16string path = Wide(photo);
    // Opening a file and beginning its enumeration work without a module; only fetching an entry
    // needs one.
    ASSERT_GT(vkbBegin(VKB_CMD_OPEN, path.data()), 0);
    EnumerationRequest limits{512, 65536, 0};
    ASSERT_GT(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits), 0);
    std::vector<char> name(512), value(65536);
    EntryRequest request{0, 0, 0, name.data(), value.data()};
    EXPECT_EQ(vkbBegin(VKB_CMD_NEXT_ENTRY, &request), VKB_E_NO_MODULE);

    ASSERT_EQ(Initialize(u"vkb4enu.dll"), 0);
    const auto english = TextEntries(photo);
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(english[0].first, "Make");
    ASSERT_EQ(Initialize(u""), 0);
    ASSERT_EQ(Initialize(u"vkb4jpn.dll"), 0);
    const auto japanese = TextEntries(photo);
    ASSERT_EQ(japanese.size(), english.size());
    EXPECT_EQ(japanese[0].first, "メーカー名");
}

TEST(FileChecksumCommand, ChecksumsAnyFile) {
    const std::string digits =
        vkbtest::WriteTempFile("digits.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    EXPECT_EQ(static_cast<uint32_t>(Checksum(digits)), 0xFC891918u);
    // An empty file gives 0, the same as a missing one, so 0 alone does not tell the two apart.
    EXPECT_EQ(Checksum(vkbtest::WriteTempFile("empty.txt", {})), 0);
    EXPECT_EQ(Checksum(digits + ".missing"), 0);
    EXPECT_EQ(vkbBegin(VKB_CMD_FILE_CHECKSUM, nullptr), 0);
    std::u16string wide = Wide(digits);
    EXPECT_EQ(vkbBegin(VKB_CMD_FILE_CHECKSUM | 0x300, wide.data()), Checksum(digits))
        << "option bits change nothing";
}

TEST(FileChecksumCommand, MatchesTheGeneratedModuleChecksums) {
    // The constants must belong to exactly these module files: a module rebuilt with other bytes
    // fails here until its constant is renewed.
    EXPECT_EQ(static_cast<uint32_t>(Checksum(std::string(VKB_BIN_DIR) + "/vkb4enu.dll")),
              kModuleChecksumEnglish);
    EXPECT_EQ(static_cast<uint32_t>(Checksum(std::string(VKB_BIN_DIR) + "/vkb4jpn.dll")),
              kModuleChecksumJapanese);
    EXPECT_NE(kModuleChecksumEnglish, kModuleChecksumJapanese);
    EXPECT_EQ(kModuleChecksums[0], kModuleChecksumEnglish);
}

// The numbers stand in the order of the output parameters of vkbGetFileVersion.
struct VersionCase {
    std::string file;
    int32_t numbers[4];
};

TEST(FileVersion, ReadsTheLibraryTheModulesAndThePrograms) {
    const std::string bin = VKB_BIN_DIR;
    const VersionCase cases[] = {
        {"libvkbcore.so", {4, 1600, 14032, 61010}}, {bin + "/libvkbcore.so", {4, 1600, 14032, 61010}},
        {"vkb4enu.dll", {4, 1600, 14032, 1033}},    {"vkb4jpn.dll", {4, 1600, 14032, 1041}},
        {bin + "/korbu", {4, 1600, 14032, 1}},      {VKB_TEST_MODULE, {1, 2, 3, 65535}},
    };
    for (const VersionCase& c : cases) {
        // No case expects -5, so an output that was never written shows up as a mismatch.
        int32_t n[4] = {-5, -5, -5, -5};
        EXPECT_EQ(vkbGetFileVersion(Wide(c.file).c_str(), &n[0], &n[1], &n[2], &n[3]), 0) << c.file;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(n[i], c.numbers[i]) << c.file << " part " << i;
    }
}

TEST(FileVersion, WritesOnlyTheOutputsGiven) {
    int32_t minor = -5, revision = -5;
    EXPECT_EQ(vkbGetFileVersion(u"libvkbcore.so", nullptr, &minor, nullptr, &revision), 0);
    EXPECT_EQ(minor, 1600);
    // 61010 is above 32767; read as a signed 16-bit number it would be -4526.
    EXPECT_EQ(revision, 61010) << "the top bit of 16 keeps the number positive";
    // With no outputs at all the call still reports success, so its result alone tells whether a
    // file has a version.
    EXPECT_EQ(vkbGetFileVersion(u"libvkbcore.so", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(FileVersion, FailsWithOutputsUntouched) {
    const std::string text = vkbtest::WriteTempFile("readme.txt", {'t', 'e', 'x', 't', '\n'});
    for (const std::string& file : {text, text + ".missing", std::string("no-such-file.dll"),
                                    std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg", std::string()}) {
        // All four outputs are preset and checked, so a failure that had already stored some of
        // the numbers would be caught.
        int32_t n[4] = {7, 7, 7, 7};
        EXPECT_EQ(vkbGetFileVersion(Wide(file).c_str(), &n[0], &n[1], &n[2], &n[3]), -1) << file;
        for (int32_t v : n) EXPECT_EQ(v, 7) << file;
    }
    int32_t major = 7;
    EXPECT_EQ(vkbGetFileVersion(nullptr, &major, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(major, 7);
}

}  // namespace

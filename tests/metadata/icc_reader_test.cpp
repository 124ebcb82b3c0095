// The ICC profile reader on bare profiles: header fields, the text tags in
// their three types, and tables and tags that lie outside the profile.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "metadata_recorder.h"
#include "parsing/icc_reader.h"

namespace vkb {
namespace {

using vkbtest::Bytes;
using vkbtest::MetadataRecorder;

// Overwrites four bytes already in the string, most significant first: the shifts run 24, 16, 8,
// 0, so 242 becomes 00 00 00 F2. Nothing grows here, so `at + 4` must not pass the string's end.
void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

std::string Be32(uint32_t value) {
    std::string bytes(4, '\0');
    Put32(bytes, 0, value);
    return bytes;
}

// A version 4 display profile of the tags given, each tag's offset and
// size as its row says unless `rows` replaces them.
struct Profile {
    // A signature must be exactly four characters: the table row is 4 + 4 + 4 bytes, and Build()
    // counts on 12 when it works out where the bodies start.
    std::vector<std::pair<std::string, std::string>> tags;  // signature, body
    std::string Build() const {
        // The fields below are patched into zeros by position. Each replace() puts in as many
        // characters as it takes out; otherwise the later fields, and the tag table at 128, would
        // shift.
        std::string p(128, '\0');
        p.replace(4, 4, "lcms");
        // Major version in byte 8, minor in the high half of byte 9: 4 and 0x30 read as "4.3.0".
        p[8] = 4;
        p[9] = 0x30;
        p.replace(12, 12, "mntrRGB XYZ ");
        // Six big-endian 16-bit numbers from offset 24, year to second; 2024 is 0x07E8, stored as
        // 07 E8.
        const uint16_t date[6] = {2024, 6, 1, 5, 42, 10};
        for (int i = 0; i < 6; ++i) {
            p[24 + 2 * i] = static_cast<char>(date[i] >> 8);
            p[25 + 2 * i] = static_cast<char>(date[i] & 0xFF);
        }
        p.replace(36, 8, "acspAPPL");
        p.replace(48, 8, "EXMPD100");
        // The low byte of the big-endian rendering intent at 64 to 67; 1 is media-relative
        // colorimetric.
        p[67] = 1;
        p.replace(80, 4, "vkbt");
        p += Be32(static_cast<uint32_t>(tags.size()));
        std::string data;
        // Bodies begin after the header (128), the tag count (4) and the rows (12 each): at 144
        // for one tag.
        const size_t start = 132 + 12 * tags.size();
        // Rows go to `p` while bodies gather in `data`, so `data.size()` before the append is the
        // body's distance from `start`. Bodies lie end to end, without padding.
        for (const auto& [signature, body] : tags) {
            p += signature + Be32(static_cast<uint32_t>(start + data.size())) +
                 Be32(static_cast<uint32_t>(body.size()));
            data += body;
        }
        p += data;
        // The size field comes last because the length is known only now: 242 for one
        // Desc("Example"), 144 + 98.
        Put32(p, 0, static_cast<uint32_t>(p.size()));
        return p;
    }
};

// The stored length counts the closing NUL, so "Example" gives 8. The 78 zeros after it are the
// type's Unicode and script parts, left empty.
std::string Desc(std::string_view text) {
    return "desc" + std::string(4, '\0') + Be32(static_cast<uint32_t>(text.size() + 1)) + std::string(text) +
           std::string(1, '\0') + std::string(78, '\0');
}

// This type has no length field: the text ends with the tag, whose size in the table takes in the
// NUL.
std::string Text(std::string_view text) {
    return "text" + std::string(4, '\0') + std::string(text) + '\0';
}

// 'mluc' of records {language and country, UTF-16BE text}.
std::string Mluc(const std::vector<std::pair<std::string, std::string>>& records) {
    std::string head = "mluc" + std::string(4, '\0') + Be32(static_cast<uint32_t>(records.size())) + Be32(12);
    std::string strings;
    // Offsets count from the start of the tag, not of the profile. With two records the strings
    // start at 16 + 24 = 40, so a 16-byte "Beispiel" puts the next one at 56.
    const size_t start = 16 + 12 * records.size();
    for (const auto& [place, utf16] : records) {
        // Length in bytes, then offset: the reverse of a tag table row.
        head += place + Be32(static_cast<uint32_t>(utf16.size())) +
                Be32(static_cast<uint32_t>(start + strings.size()));
        strings += utf16;
    }
    return head + strings;
}

// Puts a zero high byte before each character, which is right for ASCII only; other text is
// spelled out as bytes in the cases.
std::string Utf16(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) out += std::string(1, '\0') + c;
    return out;
}

MetadataRecorder Read(std::string_view profile) {
    MetadataRecorder recorder;
    ReadIccProfile(Bytes(profile), nullptr, recorder);
    return recorder;
}

TEST(IccReader, HeaderFields) {
    const MetadataRecorder r = Read(Profile{{{"desc", Desc("Example")}}}.Build());
    const std::pair<const char*, const char*> wants[] = {
        {"ProfileCMMType", "lcms"},
        {"ProfileVersion", "4.3.0"},
        {"ProfileClass", "Display Device Profile"},
        {"ColorSpaceData", "RGB "},
        {"ProfileConnectionSpace", "XYZ "},
        {"ProfileDateTime", "2024:06:01 05:42:10"},
        {"ProfileFileSignature", "acsp"},
        {"PrimaryPlatform", "Apple Computer Inc."},
        {"DeviceManufacturer", "EXMP"},
        {"DeviceModel", "D100"},
        {"RenderingIntent", "Media-Relative Colorimetric"},
        {"ProfileCreator", "vkbt"},
        {"TagCount", "1"},
        {"ProfileDescription", "Example"},
    };
    for (const auto& [key, value] : wants) EXPECT_EQ(r.Value(key), value) << key;
    EXPECT_EQ(r.Find("ProfileID"), nullptr);  // zeros: not computed
    for (const auto& seen : r.seen) EXPECT_EQ(seen.directory, kIfdIccProfile);
    const auto* size = r.Find("ProfileSize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->type, kTypeLong);
    EXPECT_EQ(size->count, 1u);
    EXPECT_EQ(size->raw.size(), 4u);
}

TEST(IccReader, TextTagsInEachType) {
    struct Case {
        const char* what;
        std::string body;
        const char* text;
    };
    // The cut bodies break inside the tag. The 'mluc' string lies at 28 to 38, so 30 bytes keep
    // two of its ten; 14 bytes of 'desc' keep two letters of a stated 8. D83D DE00 is a pair,
    // U+1F600; D83D before 0041 has no partner and becomes U+FFFD.
    const Case cases[] = {
        {"desc", Desc("Example Display"), "Example Display"},
        {"text", Text("Public domain"), "Public domain"},
        {"mluc, en-US among others",
         Mluc({{"deDE", Utf16("Beispiel")}, {"enGB", Utf16("Colour")}, {"enUS", Utf16("Color")}}), "Color"},
        {"mluc, English of another country", Mluc({{"deDE", Utf16("Beispiel")}, {"enGB", Utf16("Colour")}}),
         "Colour"},
        {"mluc, no English", Mluc({{"deDE", Utf16("Beispiel")}, {"frFR", Utf16("Exemple")}}), "Beispiel"},
        {"mluc, beyond the BMP", Mluc({{"enUS", std::string("\xD8\x3D\xDE\x00", 4)}}), "\xF0\x9F\x98\x80"},
        {"mluc, lone surrogate", Mluc({{"enUS", std::string("\xD8\x3D\x00\x41", 4)}}),
         "\xEF\xBF\xBD"
         "A"},
        {"mluc, text past the tag", Mluc({{"enUS", Utf16("Color")}}).substr(0, 30), ""},
        {"desc, length past the tag", Desc("Example").substr(0, 14), ""},
        {"another type", "XYZ " + std::string(16, '\0'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Build() takes the size from the cut body, so the tag itself still lies within the
        // profile. Such a tag yields no entry and no warning, unlike one the table places outside.
        const MetadataRecorder r = Read(Profile{{{"cprt", c.body}}}.Build());
        EXPECT_EQ(r.Value("ProfileCopyright"), *c.text ? c.text : "<none>");
        EXPECT_EQ(r.Find("Warning"), nullptr);
    }
    // The other languages of an 'mluc' follow the one chosen.
    const MetadataRecorder languages = Read(Profile{
        {{"desc", Mluc({{"deDE", Utf16("Beispiel")}, {"enGB", Utf16("Colour")}, {"enUS", Utf16("Color")}})}}}
                                                .Build());
    std::vector<std::string> keys;
    // The prefix catches both the plain key and those with a language suffix, in the order they
    // were reported, so the comparison checks order as well as text.
    for (const auto& seen : languages.seen)
        if (seen.key.starts_with("ProfileDescription")) keys.push_back(seen.key + "=" + seen.value);
    EXPECT_EQ(keys, (std::vector<std::string>{"ProfileDescription=Color", "ProfileDescription-de-DE=Beispiel",
                                              "ProfileDescription-en-GB=Colour"}));
    // The raw bytes stay UTF-16BE as stored, 16 for "Beispiel", though the value is converted
    // text.
    EXPECT_EQ(languages.Find("ProfileDescription-de-DE")->raw, Utf16("Beispiel"));
    const MetadataRecorder r = Read(Profile{
        {{"dmnd", Desc("Maker")}, {"dmdd", Desc("Model")}, {"desc", Desc("Profile")}, {"cprt", Text("C")}}}
                                        .Build());
    EXPECT_EQ(r.Value("DeviceMfgDesc"), "Maker");
    EXPECT_EQ(r.Value("DeviceModelDesc"), "Model");
    EXPECT_EQ(r.Value("ProfileDescription"), "Profile");
}

TEST(IccReader, TablesAndTagsOutsideTheProfile) {
    const std::string good = Profile{{{"desc", Desc("Example")}}}.Build();
    std::string tagPast = good;
    // The row starts at 132 and its offset field follows the signature. The offset becomes 238 in
    // a 242-byte profile, while the body's size stays 98.
    Put32(tagPast, 132 + 4, static_cast<uint32_t>(good.size() - 4));  // the offset of 'desc'
    std::string hugeCount = good;
    Put32(hugeCount, 128, 0xFFFFFFF0);
    std::string tablePast = good;
    // 200 rows need 132 + 2400 bytes, far past 242. This count and the huge one are told apart by
    // their warnings.
    Put32(tablePast, 128, 200);
    std::string longerThanBlock = good;
    // The header claims 1242 bytes, but the table and tag still lie within the 242 present, so the
    // description is read without a warning.
    Put32(longerThanBlock, 0, static_cast<uint32_t>(good.size() + 1000));
    struct Case {
        const char* what;
        std::string profile;
        bool described;
        const char* damage;
    };
    const Case cases[] = {
        {"whole", good, true, ""},
        {"tag past the end", tagPast, false, "'desc' runs past"},
        {"huge count", hugeCount, false, "4294967280 tags"},
        {"table past the end", tablePast, false, "table runs past"},
        {"header's size past the block", longerThanBlock, true, ""},
        {"only a header", good.substr(0, 128), false, "no tag table"},
        {"shorter than a header", good.substr(0, 100), false, "shorter than its header"},
        {"empty", "", false, "shorter than its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MetadataRecorder r = Read(c.profile);
        EXPECT_EQ(r.Find("ProfileDescription") != nullptr, c.described);
        // An empty `damage` demands that there be no warning at all; otherwise it is a fragment
        // that the warning must contain.
        if (*c.damage == '\0') {
            EXPECT_EQ(r.Find("Warning"), nullptr);
        } else {
            EXPECT_NE(r.Value("Warning").find(c.damage), std::string::npos) << r.Value("Warning");
        }
    }
}

}  // namespace
}  // namespace vkb

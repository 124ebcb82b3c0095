// The videos of tests/data/video through the C interface: each summary
// field against what exiftool said of the same file (FILE.exiftool.json,
// committed beside it), the QuickTime entries' keys and names in both
// modules, and the Open's result with and without VKB_OPEN_ALL_METADATA.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quicktime_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

using nlohmann::json;

// Lets the unique_ptr below free its context through vkbContextDestroy, so it is released even
// when a failed ASSERT leaves a test early.
struct ContextDeleter {
    void operator()(VkbContext* context) const { vkbContextDestroy(context); }
};
using Context = std::unique_ptr<VkbContext, ContextDeleter>;

// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so compile
// only in void functions. A failed initialization is reported, and the context is still handed
// back.
Context MakeContext(const char16_t* module) {
    Context context(vkbContextCreate());
    const InitializeRequest request{module};
    EXPECT_EQ(vkbContextInitialize(context.get(), &request), 0);
    return context;
}

int32_t Open(VkbContext* context, const std::string& path, uint32_t options) {
    // Each char becomes one UTF-16 unit without decoding, so paths must be ASCII.
    std::u16string wide(path.begin(), path.end());
    // The options share one argument with the command and are or-ed into it. A positive result is
    // the number of entries, as the entries test below checks.
    return vkbContextBegin(context, VKB_CMD_OPEN | options, wide.data());
}

json Record(VkbContext* context) {
    // Asked twice: a null buffer of size 0 yields the length, then the second call fills a string
    // of that length. Both must return the same number, or the text would not be the whole record.
    const int64_t size = vkbContextRecord(context, VKB_RECORD_ALL, nullptr, 0);
    std::string text(static_cast<size_t>(size), '\0');
    EXPECT_EQ(vkbContextRecord(context, VKB_RECORD_ALL, text.data(), text.size()), size);
    return json::parse(text);
}

std::vector<std::string> Videos() {
    std::vector<std::string> paths;
    // Whatever is neither .json nor .md counts as a video, so a file added here needs its
    // FILE.exiftool.json too; without it the parse in Exiftool throws.
    for (const auto& e : std::filesystem::directory_iterator(VKB_TEST_DATA_DIR "/video"))
        if (e.path().extension() != ".json" && e.path().extension() != ".md")
            paths.push_back(e.path().string());
    // Directory iteration has no set order; sorting makes the tests visit the files in the same
    // order on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// exiftool writes an array with one object per file, hence the first element.
json Exiftool(const std::string& path) {
    std::ifstream in(path + ".exiftool.json");
    return json::parse(in).at(0);
}

// exiftool's "YYYY:MM:DD HH:MM:SS[+HH:MM]" as the summary writes it; its
// zeros and dates before 1970 are no date.
std::string IsoOf(std::string text, const char* zone) {
    // 19 is the length of "YYYY:MM:DD HH:MM:SS"; testing it first keeps the indexing below in
    // range. Years have four digits, so comparing them as text orders them as numbers, and "0000"
    // falls below "1970" too.
    if (text.size() < 19 || text.compare(0, 4, "1970") < 0) return {};
    text[4] = text[7] = '-';
    text[10] = 'T';
    // A text with its own offset keeps it: "2024:05:04 10:11:12+02:00" becomes
    // "2024-05-04T10:11:12+02:00". One without takes `zone`: "2024:05:04 08:11:12" with "Z" ends
    // in "08:11:12Z".
    return text.size() > 19 ? text : text + zone;
}

// What the summary must say of a video, worked out from exiftool's tags.
json ExpectedSummary(const json& tool) {
    // An explicit object, since a default json is null and ExpectSame would then compare by
    // equality instead of field by field.
    json expected = json::object();
    std::string when;
    if (tool.contains("CreationDate")) {
        when = IsoOf(tool["CreationDate"], "");
        // The zone passed was empty, so more than 19 characters means that the tag itself carried
        // an offset. The "Z" added to CreateDate below is no such offset and names no source.
        if (when.size() > 19) expected["offset_source"] = "quicktime";
    } else if (tool.contains("CreateDate")) {
        when = IsoOf(tool["CreateDate"], "Z");
    }
    if (!when.empty()) {
        expected["datetime_original"] = when;
        expected["datetime_source"] = "quicktime";
    }
    const std::pair<const char*, const char*> same[] = {
        {"Make", "make"},
        {"Model", "model"},
        {"Duration", "duration"},
        {"ImageWidth", "width"},
        {"ImageHeight", "height"},
        {"Rotation", "rotation"},
        {"VideoFrameRate", "frame_rate"},
        {"CompressorID", "video_codec"},
        {"AudioFormat", "audio_codec"},
        {"ContentIdentifier", "content_identifier"},
    };
    // Values are copied with their JSON type, which decides how ExpectSame compares them. A tag
    // exiftool lacks leaves its field out, and the summary must then lack it as well.
    for (const auto& [tag, field] : same)
        if (tool.contains(tag)) expected[field] = tool[tag];
    // exiftool -n gives the product unrounded; the summary, as exiftool
    // prints it: one decimal from 1 up, three below.
    if (tool.contains("Megapixels")) {
        // For example 12.1928 becomes 12.2, and 0.0768 becomes 0.077.
        const double megapixels = tool["Megapixels"].get<double>();
        expected["megapixels"] =
            megapixels >= 1 ? std::round(megapixels * 10) / 10 : std::round(megapixels * 1000) / 1000;
    }
    // The "gps" object comes into being on first assignment, so without a latitude none is
    // expected. A latitude must come with a longitude, which is read unchecked. An altitude
    // reference of 1 means below sea level and negates the altitude; a missing one counts as 0,
    // above.
    if (tool.contains("GPSLatitude")) {
        expected["gps"]["latitude"] = tool["GPSLatitude"];
        expected["gps"]["longitude"] = tool["GPSLongitude"];
        if (tool.contains("GPSAltitude"))
            expected["gps"]["altitude"] = tool.value("GPSAltitudeRef", 0) == 1
                                              ? -tool["GPSAltitude"].get<double>()
                                              : tool["GPSAltitude"].get<double>();
    }
    return expected;
}

// Numbers alike when within a millionth: exiftool rounds some of the
// fixed-point values it prints (the 3GPP location's, to five places).
void ExpectSame(const json& got, const json& expected, const std::string& where) {
    // The expected value's type picks the comparison. Objects recurse, and `where` grows into a
    // path such as "summary.gps.latitude." for the failure message.
    if (expected.is_object()) {
        ASSERT_TRUE(got.is_object()) << where;
        for (const auto& [name, value] : expected.items()) {
            // ASSERT, because indexing a const json by a missing name is undefined. It returns
            // from this call only, so the remaining fields of this object go unchecked.
            ASSERT_TRUE(got.contains(name)) << where << name;
            ExpectSame(got[name], value, where + name + ".");
        }
        // The other direction: a field that only the summary has is a failure too.
        for (const auto& [name, value] : got.items())
            EXPECT_TRUE(expected.contains(name)) << where << name << " = " << value << " is not exiftool's";
    } else if (expected.is_number()) {
        ASSERT_TRUE(got.is_number()) << where << got;
        EXPECT_NEAR(got.get<double>(), expected.get<double>(), 1e-6) << where;
    } else {
        EXPECT_EQ(got, expected) << where;
    }
}

TEST(VideoSummary, EveryFieldAgreesWithExiftool) {
    const Context context = MakeContext(u"vkb4enu.dll");
    const std::vector<std::string> videos = Videos();
    // Without a minimum, an empty data directory would let the loop below pass having compared
    // nothing.
    ASSERT_GE(videos.size(), 6u);
    for (const std::string& path : videos) {
        SCOPED_TRACE(path);
        EXPECT_GT(Open(context.get(), path, VKB_OPEN_ALL_METADATA), 0);
        const json record = Record(context.get());
        ExpectSame(record["summary"], ExpectedSummary(Exiftool(path)), "summary.");
    }
}

TEST(VideoSummary, WithoutTheOptionAVideoFailsAsBefore) {
    const Context context = MakeContext(u"vkb4enu.dll");
    const struct {
        const char* file;
        const char* container;
        const char* message;
    } cases[] = {
        {"mov_phone_keys.mov", "mov", "is a QuickTime MOV video without Exif data (error -103)"},
        {"mp4_rotation_location.mp4", "mp4", "is an MP4 video without Exif data (error -103)"},
        {"clip.m4v", "mp4", "is an MP4 video without Exif data (error -103)"},
        {"clip.3gp", "mp4", "is an MP4 video without Exif data (error -103)"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(VKB_TEST_DATA_DIR "/video/") + c.file;
        EXPECT_EQ(Open(context.get(), path, 0), VKB_E_NOT_EXIF) << c.file;
        // A failed Open still leaves a record, from which the container and the error message are
        // read.
        const json record = Record(context.get());
        EXPECT_EQ(record["container"], c.container) << c.file;
        EXPECT_EQ(record["result"]["message"], c.message) << c.file;
    }
}

// The entries: counted and enumerated with the option, each with its
// English key, and its name in the module's language.
TEST(VideoSummary, EntriesHaveEnglishKeysAndTheModulesNames) {
    const std::string path = VKB_TEST_DATA_DIR "/video/mov_phone_keys.mov";
    const struct {
        const char16_t* module;
        const char* key;
        const char* name;
    } cases[] = {
        {u"vkb4enu.dll", "VideoFrameRate", "VideoFrameRate"},
        {u"vkb4jpn.dll", "VideoFrameRate", "フレームレート"},
        {u"vkb4jpn.dll", "ContentIdentifier", "コンテンツ識別子"},
    };
    for (const auto& c : cases) {
        // The module is set when a context is initialized, so each case makes its own.
        const Context context = MakeContext(c.module);
        const int32_t count = Open(context.get(), path, VKB_OPEN_ALL_METADATA);
        const json record = Record(context.get());
        ASSERT_EQ(count, static_cast<int32_t>(record["entries"].size()));
        // The name is compared only where the key matches; `found` makes a missing entry fail
        // rather than pass unnoticed.
        bool found = false;
        for (const json& entry : record["entries"]) {
            EXPECT_EQ(entry["directory"]["name"], "QuickTime");
            EXPECT_EQ(entry["directory"]["id"], VKB_KIND_QUICKTIME);
            if (entry["key"] != c.key) continue;
            found = true;
            EXPECT_EQ(entry["name"], c.name);
        }
        EXPECT_TRUE(found) << c.key;
    }
}

// When a video was taken: the phone's creation date with its offset before
// the movie header's UTC time, and neither when it is not a date.
TEST(VideoSummary, TheTimeOfAVideo) {
    constexpr uint64_t k2024 = 3797655072;  // 2024-05-04 08:11:12 UTC, in seconds since 1904
    // 2082844800 is the number of seconds from 1904 to 1970; a day less is 1969-12-31. Taking it
    // from k2024 leaves the Unix time 1714810272.
    constexpr uint64_t k1969 = 2082844800 - 86400;
    // `offset` tells whether the creation date had a valid offset of its own: "Z" counts, while
    // "+2500" is dropped and the time stays without one.
    const struct {
        uint64_t movieTime;
        const char* creationDate;  // none when null
        const char* datetime;      // absent when null
        bool offset;
    } cases[] = {
        {k2024, nullptr, "2024-05-04T08:11:12Z", false},
        {0, nullptr, nullptr, false},      // 1904: never set
        {k1969, nullptr, nullptr, false},  // before 1970
        {k2024, "2024-05-04T10:11:12+0200", "2024-05-04T10:11:12+02:00", true},
        {0, "2024-05-04T10:11:12-03:30", "2024-05-04T10:11:12-03:30", true},
        {0, "2024-05-04T10:11:12Z", "2024-05-04T10:11:12Z", true},
        {0, "2024-05-04T10:11:12", "2024-05-04T10:11:12", false},
        {k2024, "2024-05-04T10:11:12+2500", "2024-05-04T10:11:12", false},  // no offset that is one
        {k2024, "yesterday", "2024-05-04T08:11:12Z", false},                // not a date: the movie's
    };
    const Context context = MakeContext(u"vkb4enu.dll");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.creationDate ? c.creationDate : "no creation date");
        Bytes moov = Mvhd(0, c.movieTime, c.movieTime, 600, 600);
        if (c.creationDate) {
            // The item holds the characters alone, with no terminating zero.
            const std::string text = c.creationDate;
            const Bytes meta = PhoneMetadata({"com.apple.quicktime.creationdate"},
                                             {{1, 1, Bytes(text.begin(), text.end())}});
            // Appended to the movie header's bytes, so that both end up inside the one moov box
            // built below.
            moov.insert(moov.end(), meta.begin(), meta.end());
        }
        const Bytes file = QtFile("qt  ", {IsoBox("moov", moov)});
        ASSERT_GT(vkbContextOpenMemory(context.get(), file.data(), file.size(), VKB_OPEN_ALL_METADATA), 0);
        const json summary = Record(context.get())["summary"];
        // The date and its source appear together or not at all. value() with a default turns a
        // missing field into a mismatch instead of an exception.
        if (c.datetime) {
            EXPECT_EQ(summary.value("datetime_original", ""), c.datetime);
            EXPECT_EQ(summary.value("datetime_source", ""), "quicktime");
        } else {
            EXPECT_FALSE(summary.contains("datetime_original"));
            EXPECT_FALSE(summary.contains("datetime_source"));
        }
        EXPECT_EQ(summary.contains("offset_source"), c.offset);
    }
}

}  // namespace
}  // namespace vkbtest

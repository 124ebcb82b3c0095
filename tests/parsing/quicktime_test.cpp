// The video reader: the value forms of a movie's boxes, the facts it reads
// wherever the boxes stand, and movies built to break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "exif/quicktime_tags.h"
#include "parsing/container_limits.h"
#include "parsing/open_source.h"
#include "parsing/quicktime_source.h"
#include "parsing/quicktime_values.h"
#include "quicktime_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

// Every entry and block the reader hands out, copied.
struct Collector : vkb::DirectoryVisitor {
    struct Seen {
        uint16_t tag;
        std::string key;
        uint16_t type;
        std::string value;
        Bytes raw;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> entries;
    std::vector<std::string> blocks;
    vkb::FileKind kind = vkb::FileKind::kUnknown;

    bool WantsMetadata() const override { return true; }
    void OnFileKind(vkb::FileKind k) override { kind = k; }
    void OnMetadataEntry(const vkb::MetadataEntry& e) override {
        EXPECT_EQ(e.directory, vkb::kIfdQuickTime);
        entries.push_back(
            {e.tag, std::string(e.key), e.type, std::string(e.value), Bytes(e.raw.begin(), e.raw.end())});
    }
    void OnMetadataBlock(const vkb::MetadataBlock& b) override {
        EXPECT_EQ(b.format, vkb::MetadataFormat::kXmp);
        blocks.emplace_back(b.bytes.begin(), b.bytes.end());
    }

    // The value texts of the entries of `tag`, in order.
    std::vector<std::string> Values(uint16_t tag) const {
        std::vector<std::string> values;
        for (const Seen& e : entries)
            if (e.tag == tag) values.push_back(e.value);
        return values;
    }
    std::optional<std::string> Value(const std::string& key) const {
        for (const Seen& e : entries)
            if (e.key == key) return e.value;
        return std::nullopt;
    }
};

Collector Read(const Bytes& bytes) {
    Collector collector;
    vkb::SourceFile file;
    file.OpenView(bytes);
    vkb::ReadQuickTime(file, collector);
    return collector;
}

// 2024-05-04 08:11:12 UTC in seconds since 1904.
constexpr uint64_t kMay2024 = 3797655072;

Bytes TypicalMoov() {
    Bytes moov = Mvhd(0, kMay2024, kMay2024 + 60, 600, 1800);
    const Bytes track = QtTrack({});
    moov.insert(moov.end(), track.begin(), track.end());
    const Bytes udta = IsoBox("udta", [] {
        Bytes texts = UserText("\xA9mak", "Maker");
        const Bytes more = UserText("\xA9xyz", "+35.6586+139.7454/");
        texts.insert(texts.end(), more.begin(), more.end());
        return texts;
    }());
    moov.insert(moov.end(), udta.begin(), udta.end());
    return IsoBox("moov", moov);
}

TEST(QuickTimeValuesTest, DatesLanguagesAndTurns) {
    const struct {
        uint64_t seconds;
        std::optional<std::string> text;
    } dates[] = {
        {0, "0000:00:00 00:00:00"},
        {1, "1904:01:01 00:00:01"},
        {kMay2024, "2024:05:04 08:11:12"},
        {2082844800, "1970:01:01 00:00:00"},
        {3034713599, "2000:02:29 23:59:59"},         // a leap day of a century's leap year
        {uint64_t{4} << 32, "2448:05:28 01:53:04"},  // past 32 bits: version 1 fields
        {UINT64_MAX, std::nullopt},                  // past the year 9999
    };
    for (const auto& d : dates) EXPECT_EQ(vkb::QuickTimeDate(d.seconds), d.text) << d.seconds;

    EXPECT_EQ(vkb::PackedLanguage(0x55C4), "und");
    EXPECT_EQ(vkb::PackedLanguage(0x15C7), "eng");
    EXPECT_EQ(vkb::PackedLanguage(0x7FFF), std::nullopt);  // QuickTime's "none"
    EXPECT_EQ(vkb::PackedLanguage(0), std::nullopt);       // Macintosh English, a number

    constexpr int32_t one = 0x10000;
    const struct {
        int32_t a, b, c, d;
        std::optional<uint16_t> degrees;
    } turns[] = {
        {one, 0, 0, one, 0},
        {0, one, -one, 0, 90},
        {-one, 0, 0, -one, 180},
        {0, -one, one, 0, 270},
        {-one, 0, 0, one, std::nullopt},     // mirrored
        {2 * one, 0, 0, one, std::nullopt},  // stretched
    };
    for (const auto& t : turns)
        EXPECT_EQ(vkb::MatrixRotation(t.a, t.b, t.c, t.d), t.degrees) << t.a << " " << t.b;

    EXPECT_EQ(vkb::FourCcText(0xA978797A), "\xC2\xA9xyz");
    EXPECT_EQ(vkb::NumberText(29.97002997002997), "29.97002997002997");
}

// The movie box is found wherever it stands, the media data passed over by
// its size in each of the ways a size is written.
TEST(QuickTimeReaderTest, TheMovieIsFoundWhereverItStands) {
    const Bytes moov = TypicalMoov();
    const Bytes mdat = IsoBox("mdat", Bytes(4096, 0x11));
    const Collector expected = Read(QtFile("qt  ", {moov, mdat}));
    ASSERT_EQ(expected.Values(vkb::kQtCreateDate), std::vector<std::string>{"2024:05:04 08:11:12"});
    ASSERT_EQ(expected.Values(vkb::kQtHandlerType), std::vector<std::string>{"vide"});

    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"after the media data", QtFile("qt  ", {IsoBox("wide", {}), mdat, moov})},
        {"after media data of a 64-bit size", QtFile("mp42", {LargeBox("mdat", Bytes(4096, 0x22)), moov})},
        {"behind free space and a box of no interest",
         QtFile("isom", {IsoBox("free", Bytes(100, 0)), IsoBox("skip", {}), moov})},
        {"in a movie without a file-type box", QtFile("", {moov, mdat})},
        {"last, of size 0 (to the end of the file)",
         [&] {
             Bytes file = QtFile("qt  ", {mdat, moov});
             std::fill_n(file.end() - static_cast<std::ptrdiff_t>(moov.size()), 4, 0);
             return file;
         }()},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.file).entries, expected.entries) << c.what;

    // Media data that runs to the end of the file hides what follows it.
    Bytes toTheEnd = IsoBox("mdat", Bytes(64, 0));
    std::fill_n(toTheEnd.begin(), 4, 0);
    EXPECT_TRUE(Read(QtFile("qt  ", {toTheEnd, moov})).entries.empty());
}

TEST(QuickTimeReaderTest, TheHeadersTracksAndUserData) {
    const Collector seen = Read(QtFile("qt  ", {TypicalMoov()}));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CreateDate", "2024:05:04 08:11:12"},
        {"ModifyDate", "2024:05:04 08:12:12"},
        {"TimeScale", "600"},
        {"Duration", "3"},
        {"HandlerType", "vide"},
        {"TrackID", "1"},
        {"ImageWidth", "1920"},
        {"ImageHeight", "1080"},
        {"Rotation", "0"},
        {"MediaTimeScale", "600"},
        {"MediaDuration", "2"},
        {"MediaLanguageCode", "und"},
        {"CompressorID", "avc1"},
        {"VideoFrameRate", "30"},
        {"Make", "Maker"},
        {"GPSCoordinates", "+35.6586+139.7454/"},
    };
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& e : seen.entries) got.emplace_back(e.key, e.value);
    EXPECT_EQ(got, expected);
    // Texts carry their NUL; numbers are big-endian of their TIFF type.
    EXPECT_EQ(seen.entries[0].type, vkb::kTypeAscii);
    EXPECT_EQ(seen.entries[0].raw.back(), 0);
    EXPECT_EQ(seen.entries[2].type, vkb::kTypeLong);
    EXPECT_EQ(seen.entries[2].raw, (Bytes{0, 0, 2, 0x58}));
    EXPECT_EQ(seen.entries[3].type, vkb::kTypeDouble);
    EXPECT_EQ(seen.entries[3].raw, (Bytes{0x40, 0x08, 0, 0, 0, 0, 0, 0}));
}

TEST(QuickTimeReaderTest, VersionOneHeadersTurnsAndFrameRates) {
    const uint64_t late = uint64_t{5} << 32;  // past what 32 bits hold
    const struct {
        const char* what;
        TrackLayout track;
        std::optional<std::string> rotation, frameRate;
    } cases[] = {
        {"turned by 90 degrees", {.matrix = {0, 0x10000, -0x10000, 0}}, "90", "30"},
        {"turned by 180 degrees", {.matrix = {-0x10000, 0, 0, -0x10000}}, "180", "30"},
        {"turned by 270 degrees", {.matrix = {0, -0x10000, 0x10000, 0}}, "270", "30"},
        {"mirrored: no turn", {.matrix = {-0x10000, 0, 0, 0x10000}}, std::nullopt, "30"},
        {"a frame rate that changes: none", {.stts = {{10, 20}, {10, 21}}}, "0", std::nullopt},
        {"a delta of 0: none", {.stts = {{10, 0}}}, "0", std::nullopt},
        {"NTSC", {.timeScale = 30000, .stts = {{10, 1001}}}, "0", "29.97002997002997"},
    };
    for (const auto& c : cases) {
        Bytes moov = Mvhd(1, late, late, 1000, 1500);
        const Bytes track = QtTrack(c.track);
        moov.insert(moov.end(), track.begin(), track.end());
        const Collector seen = Read(QtFile("mp42", {IsoBox("moov", moov)}));
        EXPECT_EQ(seen.Value("CreateDate"), vkb::QuickTimeDate(late)) << c.what;
        EXPECT_EQ(seen.Value("Duration"), "1.5") << c.what;
        EXPECT_EQ(seen.Value("Rotation"), c.rotation) << c.what;
        EXPECT_EQ(seen.Value("VideoFrameRate"), c.frameRate) << c.what;
    }
}

TEST(QuickTimeReaderTest, SoundAndMetadataTracksHaveNoPicture) {
    Bytes moov = QtTrack({});
    const Bytes sound = QtTrack(
        {.handler = "soun", .codec = "mp4a", .trackId = 2, .width = 0, .height = 0, .timeScale = 44100});
    const Bytes timed = QtTrack({.handler = "meta", .codec = "mebx", .trackId = 3, .width = 0, .height = 0});
    moov.insert(moov.end(), sound.begin(), sound.end());
    moov.insert(moov.end(), timed.begin(), timed.end());
    const Collector seen = Read(QtFile("qt  ", {IsoBox("moov", moov)}));
    EXPECT_EQ(seen.Values(vkb::kQtHandlerType), (std::vector<std::string>{"vide", "soun", "meta"}));
    EXPECT_EQ(seen.Values(vkb::kQtImageWidth), std::vector<std::string>{"1920"});
    EXPECT_EQ(seen.Values(vkb::kQtAudioFormat), std::vector<std::string>{"mp4a"});
    EXPECT_EQ(seen.Values(vkb::kQtMetaFormat), std::vector<std::string>{"mebx"});
    EXPECT_EQ(seen.Values(vkb::kQtVideoFrameRate), std::vector<std::string>{"30"});  // of the video alone
}

Bytes Big(uint64_t value, int width) {
    Bytes bytes;
    PutBig(bytes, value, width);
    return bytes;
}

// QuickTime metadata as a phone writes it: 'moov' > 'meta' with 'mdta'
// keys and an item list numbered by key.
TEST(QuickTimeReaderTest, PhoneMetadataKeys) {
    const std::vector<std::string> keys = {
        "com.apple.quicktime.make",
        "com.apple.quicktime.model",
        "com.apple.quicktime.creationdate",
        "com.apple.quicktime.location.ISO6709",
        "com.apple.quicktime.content.identifier",
        "com.apple.quicktime.live-photo.vitality-score",
        "com.apple.quicktime.full-frame-rate-playback-intent",
        "com.example.count",
        "com.example.small",
        "com.example.cover",
    };
    const auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    const std::vector<MetadataItem> items = {
        {1, 1, text("Apple")},
        {2, 1, text("iPhone 15 Pro")},
        {3, 1, text("2024-05-04T10:11:12+0200")},
        {4, 1, text("+48.8577+002.2950+035.000/")},
        {5, 1, text("6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8")},
        {6, 23, Big(std::bit_cast<uint32_t>(0.9375f), 4)},
        {7, 21, Bytes{0xFF}},                      // a signed byte: -1
        {8, 22, Big(0xFFFFFFFFFFull, 8)},          // past 32 bits
        {9, 21, Big(0xFFFE, 2)},                   // -2
        {10, 13, Bytes(10, 0xD8)},                 // a picture: named by its size
        {11, 1, text("an item beyond the keys")},  // the lists disagree
        {0, 1, text("an item of index 0")},
    };
    const Collector seen = Read(QtFile("qt  ", {IsoBox("moov", PhoneMetadata(keys, items))}));
    const std::vector<std::tuple<uint16_t, std::string, std::string>> expected = {
        {vkb::kQtMake, "Make", "Apple"},
        {vkb::kQtModel, "Model", "iPhone 15 Pro"},
        {vkb::kQtCreationDate, "CreationDate", "2024-05-04T10:11:12+0200"},
        {vkb::kQtGpsCoordinates, "GPSCoordinates", "+48.8577+002.2950+035.000/"},
        {vkb::kQtContentIdentifier, "ContentIdentifier", "6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8"},
        {0, "com.apple.quicktime.live-photo.vitality-score", "0.9375"},
        {0, "com.apple.quicktime.full-frame-rate-playback-intent", "-1"},
        {0, "com.example.count", "1099511627775"},
        {0, "com.example.small", "-2"},
        {0, "com.example.cover", "10 bytes"},
    };
    std::vector<std::tuple<uint16_t, std::string, std::string>> got;
    for (const auto& e : seen.entries) got.emplace_back(e.tag, e.key, e.value);
    EXPECT_EQ(got, expected);
}

TEST(QuickTimeReaderTest, XmpPacketsAreHandedOnAsBlocks) {
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    const Bytes udta = IsoBox("udta", IsoBox("XMP_", Bytes(packet.begin(), packet.end())));
    const Collector seen = Read(QtFile("mp42", {IsoBox("moov", udta), XmpUuid(packet)}));
    EXPECT_EQ(seen.blocks, (std::vector<std::string>{packet, packet}));
}

// Through the Open: a video is named, its metadata read only when the
// visitor wants it, and it has no Exif.
TEST(QuickTimeReaderTest, AnOpenNamesTheVideoAndReadsItsMovie) {
    const struct {
        std::string brand;
        vkb::FileKind kind;
    } cases[] = {{"qt  ", vkb::FileKind::kMov},
                 {"isom", vkb::FileKind::kMp4},
                 {"M4V ", vkb::FileKind::kMp4},
                 {"3gp6", vkb::FileKind::kMp4}};
    for (const auto& c : cases) {
        const Bytes file = QtFile(c.brand, {TypicalMoov()});
        Collector collector;
        vkb::EntryStore store;
        vkb::SourceFile source;
        vkb::ValueArray values;
        EXPECT_EQ(vkb::OpenMemorySource(source, values, file, collector, store), VKB_E_NOT_EXIF) << c.brand;
        EXPECT_EQ(collector.kind, c.kind) << c.brand;
        EXPECT_EQ(collector.Value("Make"), "Maker") << c.brand;
    }
    struct Uninterested : Collector {
        bool WantsMetadata() const override { return false; }
    } uninterested;
    vkb::EntryStore store;
    vkb::SourceFile source;
    vkb::ValueArray values;
    const Bytes file = QtFile("qt  ", {TypicalMoov()});
    EXPECT_EQ(vkb::OpenMemorySource(source, values, file, uninterested, store), VKB_E_NOT_EXIF);
    EXPECT_TRUE(uninterested.entries.empty());
}

// A movie whose 'moov' stands after 3 GiB of media data (a sparse file:
// the media data is never written) costs what its 'moov' costs: the media
// data is passed over by its 64-bit size, never read.
TEST(QuickTimeReaderTest, TheMediaDataIsNeverRead) {
    const Bytes moov = TypicalMoov();
    constexpr uint64_t kMediaBytes = uint64_t{3} << 30;
    Bytes head = QtFile("mp42", {});
    const Bytes mdat = LargeBox("mdat", {});
    head.insert(head.end(), mdat.begin(), mdat.end() - 8);
    PutBig(head, 16 + kMediaBytes, 8);
    const std::string path = WriteTempFile("long_movie.mp4", head);
    {
        std::FILE* out = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(::fseeko(out, static_cast<off_t>(head.size() + kMediaBytes), SEEK_SET), 0);
        ASSERT_EQ(std::fwrite(moov.data(), 1, moov.size(), out), moov.size());
        std::fclose(out);
    }
    Collector seen;
    vkb::SourceFile file;
    ASSERT_TRUE(file.Open(path));
    vkb::ReadQuickTime(file, seen);
    EXPECT_EQ(seen.entries, Read(QtFile("mp42", {moov})).entries);
    // Two reads: the head, and the last block, from 3 GiB (a block's start)
    // to the end of the file, asked for only as far as the file goes.
    EXPECT_EQ(file.Reads().calls, 2u);
    EXPECT_EQ(file.Reads().bytes, vkb::SourceFile::kHeadSize + head.size() + moov.size());
    file.Close();
    std::remove(path.c_str());
}

// Movies built to break the reader: each ends with what could be read
// before the damage, never a read outside its box or an unbounded loop.
TEST(QuickTimeHostileTest, BrokenAndOversizedMovies) {
    const Bytes track = QtTrack({});
    // A track nested in a track: only the outer one is followed.
    Bytes outer(track.begin() + 8, track.end());
    outer.insert(outer.end(), track.begin(), track.end());
    const Collector nestedSeen = Read(QtFile("qt  ", {IsoBox("moov", IsoBox("trak", outer))}));
    EXPECT_EQ(nestedSeen.Values(vkb::kQtHandlerType).size(), 1u);

    // A movie box that claims 2^63 bytes is larger than the file: nothing.
    Bytes huge = LargeBox("moov", TypicalMoov());
    for (int i = 0; i < 8; ++i) huge[8 + i] = i == 0 ? 0x80 : 0;
    EXPECT_TRUE(Read(QtFile("qt  ", {huge})).entries.empty());

    // 100,000 tracks: the first limits::kMaxVideoTracks are read, and the
    // boxes' budget ends the walk.
    Bytes many;
    const Bytes tiny = QtTrack({.stts = {}});
    for (int i = 0; i < 100000; ++i) many.insert(many.end(), tiny.begin(), tiny.end());
    const Collector manySeen = Read(QtFile("qt  ", {IsoBox("moov", many)}));
    EXPECT_EQ(manySeen.Values(vkb::kQtHandlerType).size(), vkb::limits::kMaxVideoTracks);

    // Keys that claim a billion entries in a box of three.
    Bytes keys = IsoBox("moov", PhoneMetadata({"a", "b", "c"}, {{3, 1, {'z'}}, {1, 1, {'x'}}}));
    const std::string keysBox = "keys";
    const auto at = std::search(keys.begin(), keys.end(), keysBox.begin(), keysBox.end()) - keys.begin();
    for (int i = 0; i < 4; ++i) keys[at + 8 + i] = i == 0 ? 0x3B : 0x9A;
    const Collector keysSeen = Read(QtFile("qt  ", {keys}));
    EXPECT_EQ(keysSeen.Value("c"), "z");
    EXPECT_EQ(keysSeen.Value("a"), "x");

    // A user data text longer than its box.
    Bytes text = UserText("\xA9mod", "Model");
    text[9] = 200;
    EXPECT_TRUE(Read(QtFile("qt  ", {IsoBox("moov", IsoBox("udta", text))})).entries.empty());

    // Every cut of a whole movie ends cleanly, and hands out nothing the
    // whole movie does not.
    const Bytes whole = QtFile("qt  ", {IsoBox("mdat", Bytes(16, 0)), TypicalMoov(), XmpUuid("<x/>")});
    const Collector all = Read(whole);
    for (size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const Collector seen = Read(cut);
        for (const auto& e : seen.entries)
            EXPECT_NE(std::find(all.entries.begin(), all.entries.end(), e), all.entries.end()) << size;
        EXPECT_LE(seen.blocks.size(), all.blocks.size());
    }
}

}  // namespace
}  // namespace vkbtest

// The IPTC IIM reader on bare dataset streams: keys, numbers and texts in
// both character sets, repeated datasets, where a stream ends, and streams
// that are damaged or built to hurt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata_recorder.h"
#include "parsing/iptc_reader.h"

namespace vkb {
namespace {

using vkbtest::Bytes;
using vkbtest::MetadataRecorder;

// One dataset: marker, record, dataset, a two-byte size, the data.
std::string Dataset(uint8_t record, uint8_t dataset, std::string_view data) {
    // The size goes out high byte first: "lake" in record 2, dataset 25 becomes 1C 02 19 00 04 and
    // then the text. The data must stay below 32768 bytes, because a set top bit in the first size
    // byte marks an extended size, the form ExtendedDataset writes.
    std::string bytes = {'\x1C', static_cast<char>(record), static_cast<char>(dataset),
                         static_cast<char>(data.size() >> 8), static_cast<char>(data.size() & 0xFF)};
    return bytes + std::string(data);
}

// The same with an extended size of `sizeBytes` bytes.
std::string ExtendedDataset(uint8_t record, uint8_t dataset, std::string_view data, uint8_t sizeBytes) {
    // The two bytes after the dataset number no longer hold the size here. 0x80 marks the extended
    // form, and the byte after it says how many size bytes follow.
    std::string bytes = {'\x1C', static_cast<char>(record), static_cast<char>(dataset), '\x80',
                         static_cast<char>(sizeBytes)};
    // The size follows with its highest byte first: seven bytes of data and a sizeBytes of 4 give
    // 00 00 00 07. Positions from the ninth byte up are written as zero, since shifting a 64-bit
    // size by 64 or more is undefined. With a sizeBytes of 0 nothing is written, and the data
    // follows the header directly.
    for (int i = sizeBytes - 1; i >= 0; --i)
        bytes += static_cast<char>(i < 8 ? (data.size() >> (8 * i)) & 0xFF : 0);
    return bytes + std::string(data);
}

// ESC % G in dataset 1:90 declares the stream's texts to be UTF-8. Tests put it before or after
// other datasets to switch the character set.
const std::string kUtf8 = Dataset(1, 90, "\x1B%G");

// Passes no language module, so entries come without display names. The recorder keeps copies and
// can be returned after the stream is gone.
MetadataRecorder Read(std::string_view stream) {
    MetadataRecorder recorder;
    ReadIptc(Bytes(stream), nullptr, recorder);
    return recorder;
}

TEST(IptcReader, DatasetsGiveEntriesInTheirOrder) {
    // The two version bytes need an explicit length, because a string made from the bare literal
    // would end at its leading NUL. The two Keywords datasets must stay two entries, and the comma
    // inside "snow, peak" must not split it.
    const std::string stream = kUtf8 + Dataset(2, 0, std::string("\x00\x04", 2)) + Dataset(2, 25, "lake") +
                               Dataset(2, 25, "snow, peak") + Dataset(2, 120, "Morning \xC3\xBC") +
                               Dataset(2, 10, "5") + Dataset(2, 240, "private");
    const MetadataRecorder r = Read(stream);
    // Dataset 2:240 has no key of its own, so its numbers serve as the key.
    EXPECT_EQ(r.Keys(), (std::vector<std::string>{"CodedCharacterSet", "ApplicationRecordVersion", "Keywords",
                                                  "Keywords", "Caption-Abstract", "Urgency", "2:240"}));
    struct Want {
        size_t at;
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        const char* value;
        std::string raw;
    };
    // A tag is the record in the high byte and the dataset in the low one: 2:25 gives 0x0219, and
    // 1:90 gives 0x015A. The count is in units of the type, so the two-byte version counts as one
    // short, while the caption counts ten bytes for its nine characters.
    const Want wants[] = {
        {0, 0x015A, kTypeByte, 3, "UTF8", "\x1B%G"},
        {1, 0x0200, kTypeShort, 1, "4", std::string("\x00\x04", 2)},
        {2, 0x0219, kTypeAscii, 4, "lake", "lake"},
        {3, 0x0219, kTypeAscii, 10, "snow, peak", "snow, peak"},
        {4, 0x0278, kTypeAscii, 10, "Morning \xC3\xBC", "Morning \xC3\xBC"},
        {5, 0x020A, kTypeAscii, 1, "5", "5"},
        {6, 0x02F0, kTypeAscii, 7, "private", "private"},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.at);
        const auto& seen = r.seen[w.at];
        EXPECT_EQ(seen.directory, kIfdIptc);
        EXPECT_EQ(seen.tag, w.tag);
        EXPECT_EQ(seen.type, w.type);
        EXPECT_EQ(seen.count, w.count);
        EXPECT_EQ(seen.value, w.value);
        EXPECT_EQ(seen.raw, w.raw);
        EXPECT_EQ(seen.name, "");  // no module loaded
    }
}

TEST(IptcReader, TextWithoutUtf8IsLatin1) {
    // The raw bytes stay Latin-1; the value text is UTF-8. The character
    // set counts wherever the stream declares it.
    struct Case {
        const char* what;
        std::string stream;
        const char* value;
        uint16_t type;
    };
    // The type tells how the raw bytes relate to the text. Bytes that already are valid as the
    // UTF-8 value, plain ASCII included, are kTypeAscii. Latin-1 bytes above ASCII are
    // kTypeUndefined, since 0xFC had to become C3 BC in the value. The "declared after" row needs
    // the character set to be known before the first text is given out.
    const Case cases[] = {
        {"no declaration", Dataset(2, 90, "Z\xFCrich"), "Z\xC3\xBCrich", kTypeUndefined},
        {"ASCII alone", Dataset(2, 90, "Zurich"), "Zurich", kTypeAscii},
        {"declared UTF-8", kUtf8 + Dataset(2, 90, "Z\xC3\xBCrich"), "Z\xC3\xBCrich", kTypeAscii},
        {"declared after", Dataset(2, 90, "Z\xC3\xBCrich") + kUtf8, "Z\xC3\xBCrich", kTypeAscii},
        {"another set", Dataset(1, 90, "\x1B(B") + Dataset(2, 90, "Z\xFCrich"), "Z\xC3\xBCrich",
         kTypeUndefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MetadataRecorder r = Read(c.stream);
        const auto* city = r.Find("City");
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(city->value, c.value);
        EXPECT_EQ(city->type, c.type);
    }
    // The escape byte is shown as the word ESC and the other bytes follow separated by spaces,
    // unlike the UTF-8 declaration, which is shown by its name.
    EXPECT_EQ(Read(Dataset(1, 90, "\x1B(B")).Value("CodedCharacterSet"), "ESC ( B");
}

TEST(IptcReader, ExtendedSizesAndWhereAStreamEnds) {
    struct Case {
        const char* what;
        std::string stream;
        std::vector<std::string> keys;
        const char* damage;  // in the note; empty when there is none
    };
    // A whole dataset stands first in each row but the empty one, so the expected keys also show
    // that entries before the damage are kept.
    const std::string city = Dataset(2, 90, "Nara");
    // The cut rows keep seven bytes. For the extended dataset that is the five-byte header and two
    // of its four size bytes; for the plain one it is the header and "la" of a declared "lake".
    // Damage adds a Warning entry at the end. A NUL or another byte in place of the marker ends
    // the stream without a note, and the whole dataset behind it is not read.
    const Case cases[] = {
        {"extended size of 4 bytes",
         city + ExtendedDataset(2, 202, "preview", 4),
         {"City", "ObjectPreviewData"},
         ""},
        {"extended size of 1 byte", city + ExtendedDataset(2, 25, "lake", 1), {"City", "Keywords"}, ""},
        {"extended size of 5 bytes",
         city + ExtendedDataset(2, 25, "lake", 5),
         {"City", "Warning"},
         "5 bytes"},
        {"extended size of 0 bytes",
         city + ExtendedDataset(2, 25, "lake", 0),
         {"City", "Warning"},
         "0 bytes"},
        {"extended size past the end",
         city + ExtendedDataset(2, 25, "lake", 4).substr(0, 7),
         {"City", "Warning"},
         "extended"},
        {"size past the end",
         city + Dataset(2, 25, "lake").substr(0, 7),
         {"City", "Warning"},
         "past the end"},
        {"header cut short", city + std::string("\x1C\x02\x19\x00", 4), {"City", "Warning"}, "cut short"},
        {"NUL padding", city + std::string(3, '\0') + Dataset(2, 25, "lake"), {"City"}, ""},
        {"another byte", city + "8BIM" + Dataset(2, 25, "lake"), {"City"}, ""},
        {"empty", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MetadataRecorder r = Read(c.stream);
        EXPECT_EQ(r.Keys(), c.keys);
        // Rows without damage need no lookup, since the comparison of keys already fails on an
        // unexpected Warning.
        if (*c.damage != '\0') EXPECT_NE(r.Value(kIptcWarningKey).find(c.damage), std::string::npos);
    }
}

TEST(IptcReader, NumbersOfOtherSizesStayBytes) {
    // A version is read as a number only when it has exactly two bytes. Three bytes are given as
    // hex text, while the two-byte envelope version still reads as 4.
    const MetadataRecorder r =
        Read(Dataset(2, 0, "\x01\x02\x03") + Dataset(1, 0, std::string("\x00\x04", 2)));
    // Stops the test before the lines below index entries that are not there.
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0].type, kTypeUndefined);
    EXPECT_EQ(r.seen[0].value, "01 02 03");
    EXPECT_EQ(r.seen[1].key, "EnvelopeRecordVersion");
    EXPECT_EQ(r.seen[1].value, "4");
}

TEST(IptcReader, AStreamOfTinyDatasetsStopsAtItsLimit) {
    std::string stream;
    // The stream holds more datasets than the limit allows, each six bytes long.
    for (size_t i = 0; i < kMaxIptcDatasets + 34465; ++i) stream += Dataset(2, 25, "k");
    const MetadataRecorder r = Read(stream);
    // The count must match exactly, so a note added on top of the limit's entries would fail here
    // as well.
    EXPECT_EQ(r.seen.size(), kMaxIptcDatasets);
}

}  // namespace
}  // namespace vkb

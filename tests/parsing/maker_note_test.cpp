// The maker notes: each maker's layout told by its header or the Make, and
// a note's directories read within the note's bytes whatever its offsets,
// counts and pointers claim.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exif/maker_note_layout.h"
#include "parsing/maker_note_reader.h"
#include "parsing/sub_image_reader.h"
#include "platform/source_file.h"

namespace {

using vkb::ByteOrder;
using vkb::IfdKind;
using vkb::MakerFamily;
using vkb::NoteBase;
using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

void Put16(Bytes& out, ByteOrder order, uint16_t v) {
    if (order == ByteOrder::kBig) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    } else {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
}
void Put32(Bytes& out, ByteOrder order, uint32_t v) {
    if (order == ByteOrder::kBig) {
        Put16(out, order, static_cast<uint16_t>(v >> 16));
        Put16(out, order, static_cast<uint16_t>(v));
    } else {
        Put16(out, order, static_cast<uint16_t>(v));
        Put16(out, order, static_cast<uint16_t>(v >> 16));
    }
}

struct RawEntry {
    uint16_t tag, type;
    uint32_t count, field;  // the field as a number (an offset, or a value that fits)
};

// An IFD: the entry count as given (it may lie), the entries, a next-IFD 0.
void PutIfd(Bytes& out, ByteOrder order, uint16_t declared, const std::vector<RawEntry>& entries) {
    Put16(out, order, declared);
    for (const RawEntry& e : entries) {
        Put16(out, order, e.tag);
        Put16(out, order, e.type);
        Put32(out, order, e.count);
        Put32(out, order, e.field);
    }
    Put32(out, order, 0);
}

struct Seen {
    IfdKind kind;
    uint16_t tag;
    std::string key;
    std::string value;
    size_t rawSize;
    uint16_t nameId;
};

struct Collector : vkb::DirectoryVisitor {
    std::vector<Seen> seen;
    bool WantsMetadata() const override { return true; }
    void OnMetadataEntry(const vkb::MetadataEntry& e) override {
        seen.push_back(
            {e.directory, e.tag, std::string(e.key), std::string(e.value), e.raw.size(), e.nameId});
    }
};

// The note at `noteOffset` of a file that is a TIFF structure from its
// first byte (its header's place is 0): the bytes before it are zero.
std::vector<Seen> Read(const Bytes& note, std::string_view make, uint32_t noteOffset = 64,
                       uint32_t declared = 0, ByteOrder order = ByteOrder::kLittle) {
    Bytes file(noteOffset, 0);
    file.insert(file.end(), note.begin(), note.end());
    vkb::SourceFile source;
    source.OpenBytes(file);
    Collector collector;
    const vkb::MakerNoteSite site{
        source, 0, order, noteOffset, declared ? declared : static_cast<uint32_t>(note.size()), make};
    vkb::ReadMakerNote(site, collector);
    return collector.seen;
}

TEST(MakerNoteLayout, EachHeaderAndHeaderlessMakeIsKnown) {
    struct Case {
        const char* what;
        std::string head;
        std::string make;
        MakerFamily family;
        uint32_t ifdStart;
        NoteBase base;
        uint32_t shift;
        ByteOrder order;  // the file's is little-endian
    };
    using std::string_literals::operator""s;
    const Case cases[] = {
        {"Canon", ""s, "Canon", MakerFamily::kCanon, 0, NoteBase::kTiffHeader, 0, ByteOrder::kLittle},
        {"Nikon type 3", "Nikon\0\x02\x10\0\0MM\0\x2a\0\0\0\x08"s, "NIKON CORPORATION", MakerFamily::kNikon,
         18, NoteBase::kNote, 10, ByteOrder::kBig},
        {"Nikon type 1", "Nikon\0\x01\0"s, "NIKON", MakerFamily::kNikon, 8, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"Nikon without header", ""s, "NIKON", MakerFamily::kNikon, 0, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"Sony DSC", "SONY DSC \0\0\0"s, "SONY", MakerFamily::kSony, 12, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"Sony CAM", "SONY CAM \0\0\0"s, "SONY", MakerFamily::kSony, 12, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"Sony without header", ""s, "SONY", MakerFamily::kSony, 0, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"Fujifilm", "FUJIFILM\x0c\0\0\0"s, "FUJIFILM", MakerFamily::kFujifilm, 12, NoteBase::kNote, 0,
         ByteOrder::kLittle},
        {"Olympus", "OLYMPUS\0MM\x03\0"s, "OLYMPUS", MakerFamily::kOlympus, 12, NoteBase::kNote, 0,
         ByteOrder::kBig},
        {"Olympus old", "OLYMP\0\x01\0"s, "OLYMPUS", MakerFamily::kOlympus, 8, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"OM System", "OM SYSTEM\0\0\0II\x04\0"s, "OM Digital Solutions", MakerFamily::kOlympus, 16,
         NoteBase::kNote, 0, ByteOrder::kLittle},
        {"Panasonic", "Panasonic\0\0\0"s, "Panasonic", MakerFamily::kPanasonic, 12, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"Pentax AOC MM", "AOC\0MM"s, "PENTAX", MakerFamily::kPentax, 6, NoteBase::kNote, 0, ByteOrder::kBig},
        {"Pentax AOC", "AOC\0\0\0"s, "PENTAX", MakerFamily::kPentax, 6, NoteBase::kTiffHeader, 0,
         ByteOrder::kLittle},
        {"Pentax PENTAX", "PENTAX \0II"s, "RICOH IMAGING", MakerFamily::kPentax, 10, NoteBase::kNote, 0,
         ByteOrder::kLittle},
        {"Samsung", ""s, "SAMSUNG", MakerFamily::kSamsung, 0, NoteBase::kTiffHeader, 0, ByteOrder::kLittle},
        {"Apple", "Apple iOS\0\0\x01MM"s, "Apple", MakerFamily::kApple, 14, NoteBase::kNote, 0,
         ByteOrder::kBig},
        // The header wins over the Make: it is what lays the bytes out.
        {"Nikon's note in a Canon file", "Nikon\0\x02\x10\0\0II\x2a\0\x08\0\0\0"s, "Canon",
         MakerFamily::kNikon, 18, NoteBase::kNote, 10, ByteOrder::kLittle},
    };
    for (const Case& c : cases) {
        Bytes head = Text(c.head);
        head.resize(32, 0);
        const auto layout = vkb::IdentifyMakerNote(c.make, head, ByteOrder::kLittle);
        ASSERT_TRUE(layout) << c.what;
        EXPECT_EQ(layout->family, c.family) << c.what;
        EXPECT_EQ(layout->ifdStart, c.ifdStart) << c.what;
        EXPECT_EQ(layout->base, c.base) << c.what;
        EXPECT_EQ(layout->baseShift, c.shift) << c.what;
        EXPECT_EQ(layout->order, c.order) << c.what;
    }
}

TEST(MakerNoteLayout, NotesNotUnderstoodAreLeftAlone) {
    using std::string_literals::operator""s;
    const std::pair<std::string, std::string> cases[] = {
        {""s, "EASTMAN KODAK COMPANY"},             // no header, a maker whose note is not read
        {"Nikon\0\x02\x10\0\0XX\0\x2a"s, "NIKON"},  // a type-3 header without its TIFF header
        {"Nikon\0\x02\x10\0\0MM\0\x2b"s, "NIKON"},  // ... or with another magic number
        {"OLYMPUS\0XY"s, "OLYMPUS"},                // no byte order where it belongs
        {"FUJIFILM\x0c"s, "FUJIFILM"},              // its offset cut off
        {"Apple iOS\0\0\x01"s, "Apple"},            // its byte order cut off
    };
    for (const auto& [head, make] : cases) {
        const Bytes bytes = Text(head);
        EXPECT_FALSE(vkb::IdentifyMakerNote(make, bytes, ByteOrder::kLittle)) << make;
    }
}

// A Canon note (offsets from the TIFF header) at 64: entries whose values
// lie inside, before and after it.
TEST(MakerNoteReader, ValuesOutsideTheNoteAreNotRead) {
    constexpr uint32_t at = 64;
    Bytes note;
    const std::vector<RawEntry> entries = {
        {0x0095, 2, 8, at + 2 + 4 * 12 + 4},  // LensModel inside the note
        {0x0096, 2, 8, 8},                    // before the note: the file's header
        {0x0097, 7, 8, at + 1000},            // after its end
        {0x000C, 4, 1, 412345678},            // in the field
    };
    PutIfd(note, ByteOrder::kLittle, 4, entries);
    const Bytes lens = Text("EF50mm\0\0");
    note.insert(note.end(), lens.begin(), lens.end());
    Bytes file = note;
    file.resize(note.size() + 2000, 0xEE);  // bytes after the note that its offsets must not reach
    const auto seen = Read(file, "Canon", at, static_cast<uint32_t>(note.size()));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].key, "LensModel");
    EXPECT_EQ(seen[0].value, "EF50mm");
    EXPECT_EQ(seen[1].rawSize, 0u);
    EXPECT_EQ(seen[2].rawSize, 0u);
    EXPECT_EQ(seen[3].key, "SerialNumber");
    EXPECT_EQ(seen[3].value, "412345678");
    for (const Seen& s : seen) EXPECT_EQ(s.kind, vkb::kIfdMakerNote);
}

TEST(MakerNoteReader, CountsAreBoundedByTheNoteAndTheLimits) {
    // 65535 entries declared, two in the note.
    Bytes note;
    PutIfd(note, ByteOrder::kLittle, 0xFFFF, {{0x0001, 3, 1, 7}, {0x0002, 3, 1, 8}});
    EXPECT_EQ(Read(note, "Canon").size(), 2u);

    // A value of 2^32 - 1 LONGs at the note's start: its bytes end with the note.
    Bytes huge;
    PutIfd(huge, ByteOrder::kLittle, 1, {{0x4001, 4, 0xFFFFFFFF, 64}});
    const auto seen = Read(huge, "Canon");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rawSize, huge.size());

    // More entries than a directory may have: the rest is not read.
    Bytes many;
    std::vector<RawEntry> entries(vkb::MakerNoteLimits::kMaxEntriesPerDirectory + 10, {0x0100, 3, 1, 0});
    PutIfd(many, ByteOrder::kLittle, static_cast<uint16_t>(entries.size()), entries);
    EXPECT_EQ(Read(many, "Canon").size(), vkb::MakerNoteLimits::kMaxEntriesPerDirectory);

    // Entries that all point at the same 64 KiB: the bytes and texts handed
    // on stop at the note's budget.
    Bytes shared;
    std::vector<RawEntry> pointing(200, {0x0097, 7, 65535, 64});
    PutIfd(shared, ByteOrder::kLittle, static_cast<uint16_t>(pointing.size()), pointing);
    shared.resize(shared.size() + 65535, 0x5A);
    const auto handed = Read(shared, "Canon");
    uint64_t bytes = 0;
    for (const Seen& s : handed) bytes += s.rawSize + s.value.size();
    EXPECT_GT(handed.size(), 10u);
    EXPECT_LT(handed.size(), pointing.size());
    EXPECT_LE(bytes, vkb::MakerNoteLimits::kMaxHandedBytes);

    // A note declared larger than the file: what the file holds is read.
    EXPECT_EQ(Read(note, "Canon", 64, 0x7FFFFFFF).size(), 2u);
}

// Olympus's Equipment directory: followed once, never back into a
// directory already read.
TEST(MakerNoteReader, OlympusEquipmentIsReadOnceWhereverItPoints) {
    const Bytes header = Text(std::string("OLYMPUS\0II\x03\0", 12));
    struct Case {
        const char* what;
        uint32_t equipmentAt;  // from the note's start
        size_t equipmentEntries;
    };
    // The main IFD (at 12) has 2 entries: 2 + 24 + 4 bytes, so the Equipment IFD is at 42.
    const Case cases[] = {
        {"its own directory", 42, 2},
        {"back to the main directory", 12, 0},
        {"outside the note", 5000, 0},
    };
    for (const Case& c : cases) {
        Bytes note = header;
        PutIfd(note, ByteOrder::kLittle, 2, {{0x0000, 7, 4, 0x30303130}, {0x2010, 13, 1, c.equipmentAt}});
        PutIfd(note, ByteOrder::kLittle, 2, {{0x0101, 2, 4, 0x00434241}, {0x2010, 13, 1, 42}});
        const auto seen = Read(note, "OLYMPUS CORPORATION");
        size_t equipment = 0;
        for (const Seen& s : seen) equipment += s.kind == vkb::kIfdMakerNoteEquipment;
        EXPECT_EQ(seen.size(), 2 + c.equipmentEntries) << c.what;
        EXPECT_EQ(equipment, c.equipmentEntries) << c.what;
        if (c.equipmentEntries) {
            EXPECT_EQ(seen[2].key, "SerialNumber") << c.what;
            EXPECT_EQ(seen[2].value, "ABC") << c.what;
        }
    }
}

TEST(MakerNoteReader, TruncatedAndForeignNotesGiveWhatTheyHold) {
    using std::string_literals::operator""s;
    // An entry cut in half after a whole one: the whole one alone.
    Bytes cut;
    PutIfd(cut, ByteOrder::kLittle, 2, {{0x0006, 2, 4, 0x00585858}, {0x0007, 2, 4, 0}});
    cut.resize(2 + 12 + 6);
    EXPECT_EQ(Read(cut, "Canon").size(), 1u);
    // Headers alone.
    for (const std::string& head : {"OLYMPUS\0II\x03\0"s, "Apple iOS\0\0\x01MM"s, "FUJIFILM\xff\0\0\0"s})
        EXPECT_TRUE(Read(Text(head), "").empty());
    // A maker whose note is not read, and a note of four bytes (it would be
    // the entry's field).
    Bytes note;
    PutIfd(note, ByteOrder::kLittle, 1, {{0x0001, 3, 1, 1}});
    EXPECT_TRUE(Read(note, "EASTMAN KODAK COMPANY").empty());
    EXPECT_TRUE(Read(note, "Canon", 64, 4).empty());
    // Nikon's header in a Canon file: read as Nikon's, by the header.
    Bytes nikon = Text("Nikon\0\x02\x10\0\0MM\0\x2a\0\0\0\x08"s);
    PutIfd(nikon, ByteOrder::kBig, 1, {{0x00A7, 4, 1, 4242}});
    const auto seen = Read(nikon, "Canon");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, "ShutterCount");
    EXPECT_EQ(seen[0].value, "4242");
}

TEST(MakerNoteReader, TagsWithoutANameAreNamedByTheirNumber) {
    Bytes note;
    PutIfd(note, ByteOrder::kLittle, 2, {{0x0095, 2, 1, 0}, {0xBEEF, 3, 2, 0x00020001}});
    const auto seen = Read(note, "Canon");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].nameId, 0);
    EXPECT_EQ(seen[1].key, "0xbeef");
    EXPECT_EQ(seen[1].nameId, 0);
    EXPECT_EQ(seen[1].value, "1, 2");
}

// SubIFDs: each one's image entries, ascending, only for a directory with
// an ImageWidth; the same directory twice, once.
TEST(SubImageReader, EachImageOnceWithItsWidth) {
    const ByteOrder order = ByteOrder::kLittle;
    Bytes file(8, 0);
    // Three directories: an image (at 8), one without a width (at 50), offsets list at 100.
    PutIfd(file, order, 3, {{0x00FE, 4, 1, 0}, {0x0100, 4, 1, 3000}, {0x0101, 4, 1, 2000}});
    file.resize(50, 0);
    PutIfd(file, order, 1, {{0x0103, 3, 1, 7}});
    file.resize(100, 0);
    for (const uint32_t offset : {8u, 50u, 8u, 9999u}) Put32(file, order, offset);
    vkb::SourceFile source;
    source.OpenBytes(file);
    Bytes field;
    Put32(field, order, 100);
    Collector collector;
    vkb::ReadSubImages({source, 0, order, 4, 4, std::span<const uint8_t, 4>(field.data(), 4)}, collector);
    ASSERT_EQ(collector.seen.size(), 3u);
    EXPECT_EQ(collector.seen[1].key, "ImageWidth");
    EXPECT_EQ(collector.seen[1].value, "3000");
    for (const Seen& s : collector.seen) EXPECT_EQ(s.kind, vkb::kIfdSubImages);
}

}  // namespace

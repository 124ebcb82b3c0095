// The summary's camera fields: where each comes from when several entries
// could give it (the Exif's, the maker note's by its maker, XMP's), the
// fraction and offset of the dates, the lens numbers by maker, and a raw
// file's main image among IFD0 and its SubIFDs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/entry_store.h"
#include "record/summary.h"
#include "record/typed_values.h"
#include "vkbcore.h"

namespace {

using vkb::Summary;
using vkb::SummaryField;
using vkb::SummaryValue;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kTiff = VKB_KIND_TIFF, kExif = VKB_KIND_EXIF, kNote = VKB_KIND_MAKER_NOTE;

// The terminator is part of the value, as Exif stores text, and is therefore counted in the
// entry's count.
Bytes Ascii(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}
// Low byte first, to match the byte order that Make gives its entries: 368, which is 0x0170,
// becomes 70 01.
Bytes Shorts(const std::vector<uint16_t>& values) {
    Bytes bytes;
    for (const uint16_t v : values)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    return bytes;
}
// Four bytes a number, low byte first. Negative numbers are passed in as their two's complement,
// as the -300 minutes of the Canon zone are.
Bytes Longs(const std::vector<uint32_t>& values) {
    Bytes bytes;
    for (const uint32_t v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return bytes;
}
// Numerator, then denominator, eight bytes a pair. Nothing is reduced or checked, so 0/0 can be
// stored, which Exif uses for a value not known.
Bytes Rationals(const std::vector<std::pair<uint32_t, uint32_t>>& values) {
    Bytes bytes;
    for (const auto& [n, d] : values) {
        const Bytes pair = Longs({n, d});
        bytes.insert(bytes.end(), pair.begin(), pair.end());
    }
    return bytes;
}

// Entries as the walk and the metadata readers store them, little-endian
// (this host's order: the stored tag, type and count are the numbers).
struct Store {
    vkb::EntryStore store;

    // The type is TIFF's number for it (1 byte, 2 text, 3 short, 4 long, 5 rational, 7 undefined)
    // and the count is in values, not bytes. The two must agree with the bytes given, since
    // nothing here checks them.
    vkb::Entry Make(uint16_t tag, uint16_t type, uint32_t count, const Bytes& bytes) {
        vkb::Entry entry;
        entry.tag = tag;
        entry.byteOrder = VKB_BYTE_ORDER_II;
        entry.rawTag = tag;
        entry.rawType = type;
        entry.rawCount = count;
        entry.rawValue = store.bytes.Store(bytes);
        return entry;
    }
    // An Exif directory's entry; a directory per run of one kind.
    Store& Exif(uint32_t kind, uint16_t tag, uint16_t type, uint32_t count, const Bytes& bytes) {
        // Compares with the last directory alone. Adding IFD0, Exif, IFD0 and Exif entries in turn
        // therefore makes four directories, not two, and entries of one kind share a directory
        // only when added one after another.
        if (store.directories.empty() || store.directoryKinds[store.directories.size() - 1] != kind) {
            store.AddDirectory();
            store.directoryKinds[store.directories.size() - 1] = static_cast<vkb::IfdKind>(kind);
        }
        store.directories.back().push_back(Make(tag, type, count, bytes));
        return *this;
    }
    Store& ExifText(uint32_t kind, uint16_t tag, const std::string& text) {
        return Exif(kind, tag, 2, static_cast<uint32_t>(text.size() + 1), Ascii(text));
    }
    // A metadata directory's entry, with its key and value text.
    Store& Meta(uint32_t kind, uint16_t tag, uint16_t type, uint32_t count, const Bytes& bytes,
                const std::string& key = "", const std::string& value = "") {
        // The keys run beside the entries, the nth key naming the nth entry, so one of each is
        // pushed on every call, even when the key is empty.
        vkb::MetadataDirectory& directory = store.MetadataOf(static_cast<vkb::IfdKind>(kind));
        vkb::Entry entry = Make(tag, type, count, bytes);
        entry.value = store.bytes.StoreText(value);
        directory.entries.push_back(entry);
        directory.keys.push_back(store.bytes.StoreText(key));
        return *this;
    }
    // Stores the text twice, as raw bytes with the terminator and as the entry's value text
    // without it, since a reader may use either.
    Store& MetaText(uint32_t kind, uint16_t tag, const std::string& text, const std::string& key = "") {
        return Meta(kind, tag, 2, static_cast<uint32_t>(text.size() + 1), Ascii(text), key, text);
    }
    // IFD0's Make and the Exif MakerNote whose header (or lack of one) says whose it is.
    Store& Camera(const std::string& make, const std::string& header = "") {
        // Make goes into IFD0 and the note into an Exif directory after it. Exif entries added
        // next land beside the note, in the same directory.
        ExifText(kTiff, 0x010F, make);
        Bytes note(header.begin(), header.end());
        // Zeros after the header make the note longer than its header. They also stand in for
        // trailing NULs that a header loses when it is written as a plain literal, as Sony's is.
        note.resize(note.size() + 32, 0);
        return Exif(kExif, 0x927C, 7, static_cast<uint32_t>(note.size()), note);
    }
    // Collects a fresh summary on each use, so entries may be added between two reads. Every form
    // but a list comes back as text, which lets one string comparison serve absent, text, integer
    // and real fields; a list would come back empty.
    std::string operator[](SummaryField field) const {
        Summary summary;
        summary.Collect(store);
        const SummaryValue& value = summary[field];
        std::string out;
        switch (value.form) {
            case SummaryValue::Form::kAbsent:
                return "(absent)";
            case SummaryValue::Form::kText:
                return value.text;
            case SummaryValue::Form::kInteger:
                return std::to_string(value.integer);
            case SummaryValue::Form::kReal:
                vkb::AppendNumber(out, {vkb::Number::Form::kDouble, 0, value.real});
                return out;
            case SummaryValue::Form::kList:
                break;
        }
        return out;
    }
};

// The length is given because the text holds NULs, at which a plain literal would end. After the
// name and version comes a little-endian TIFF header whose first directory is at offset 8.
const std::string kNikonHeader("Nikon\0\x02\x10\0\0II\x2a\0\x08\0\0\0", 18);

// The cases take away the best source one at a time, so each step must fall back to the next one
// and name it in the source field. The three sources hold different texts, so a wrong choice
// shows.
TEST(SummaryCamera, TheLensFromTheExifElseTheMakerNoteElseXmp) {
    struct Case {
        const char* what;
        bool exif, note, xmp;
        const char* lens;
        const char* source;
    };
    const Case cases[] = {
        {"all three", true, true, true, "EF24-70mm f/2.8L II USM", "exif"},
        {"the note and XMP", false, true, true, "Canon's own name", "maker_note"},
        {"XMP alone", false, false, true, "24.0-70.0 mm f/2.8", "xmp"},
        {"none", false, false, false, "(absent)", "(absent)"},
    };
    for (const Case& c : cases) {
        Store s;
        s.Camera("Canon");
        if (c.exif) s.ExifText(kExif, 0xA434, "EF24-70mm f/2.8L II USM");
        // In Canon's note tag 0x0095 is the lens model. The XMP entry below has tag 0 and is known
        // by its key, aux:Lens.
        if (c.note) s.MetaText(kNote, 0x0095, "Canon's own name", "LensModel");
        if (c.xmp) s.MetaText(VKB_KIND_XMP, 0, "24.0-70.0 mm f/2.8", "aux:Lens");
        EXPECT_EQ(s[SummaryField::kLens], c.lens) << c.what;
        EXPECT_EQ(s[SummaryField::kLensSource], c.source) << c.what;
    }
    // The same tag of another maker's note is another fact: Nikon's 0x0095
    // is its NoiseReduction.
    Store nikon;
    // The Nikon header makes the note Nikon's. Were the tag read without regard to the maker, the
    // lens would come out as "OFF".
    nikon.Camera("NIKON CORPORATION", kNikonHeader).MetaText(kNote, 0x0095, "OFF", "NoiseReduction");
    EXPECT_EQ(nikon[SummaryField::kLens], "(absent)");
}

TEST(SummaryCamera, TheDatesWithTheirFractionAndOffset) {
    struct Case {
        const char* what;
        const char* subSec;  // nullptr: none
        const char* offset;
        std::string maker, header;
        uint16_t zoneTag;
        uint16_t zoneType;
        Bytes zone;
        const char* original;
        const char* offsetSource;
    };
    // The first number is the length in bytes, four longs. The zone is -300 minutes and daylight
    // saving adds 60, which makes -240 minutes, written -04:00.
    const Bytes canonZone = Longs({16, static_cast<uint32_t>(-300), 0, 60});  // UTC-5, daylight saving
    // 330 minutes are 5 hours and 30. With the two zero bytes appended below, the first for
    // daylight saving, the value is four bytes long.
    Bytes nikonZone = Shorts({static_cast<uint16_t>(330)});                   // UTC+5:30, no daylight saving
    nikonZone.insert(nikonZone.end(), {0, 0});
    // Digits of the fraction are kept as written, so "00" gives .00, trailing blanks are dropped,
    // and "7a" loses the whole fraction, not just its letter. An Exif offset goes before the
    // note's. 900 minutes would be 15 hours, beyond the 14 a zone can reach, so no offset is
    // written and its source is absent.
    const Case cases[] = {
        {"the Exif's fraction and offset",
         "762",
         "+02:00",
         "Apple",
         "",
         0,
         0,
         {},
         "2019-05-04T10:11:12.762+02:00",
         "exif"},
        {"a fraction padded with blanks",
         "45  ",
         nullptr,
         "Apple",
         "",
         0,
         0,
         {},
         "2019-05-04T10:11:12.45",
         "(absent)"},
        {"no fraction but digits", "7a", nullptr, "Apple", "", 0, 0, {}, "2019-05-04T10:11:12", "(absent)"},
        {"Canon's time zone", "00", nullptr, "Canon", "", 0x0035, 4, canonZone,
         "2019-05-04T10:11:12.00-04:00", "maker_note"},
        {"the Exif's offset before Canon's", nullptr, "+01:00", "Canon", "", 0x0035, 4, canonZone,
         "2019-05-04T10:11:12+01:00", "exif"},
        {"Nikon's world time", nullptr, nullptr, "NIKON CORPORATION", kNikonHeader, 0x0024, 7, nikonZone,
         "2019-05-04T10:11:12+05:30", "maker_note"},
        {"a zone past 14 hours", nullptr, nullptr, "Canon", "", 0x0035, 4, Longs({16, 900, 0, 0}),
         "2019-05-04T10:11:12", "(absent)"},
        {"Canon's tag in Nikon's note", nullptr, nullptr, "NIKON CORPORATION", kNikonHeader, 0x0035, 4,
         canonZone, "2019-05-04T10:11:12", "(absent)"},
    };
    for (const Case& c : cases) {
        Store s;
        s.Camera(c.maker, c.header);
        s.ExifText(kExif, 0x9003, "2019:05:04 10:11:12");
        if (c.offset) s.ExifText(kExif, 0x9011, c.offset);
        if (c.subSec) s.ExifText(kExif, 0x9291, c.subSec);
        if (c.zoneTag) {
            // A count is in values: Canon's sixteen bytes are four longs, while Nikon's value is
            // four undefined bytes and so has count 4 as well.
            const uint32_t count = c.zoneType == 4 ? static_cast<uint32_t>(c.zone.size() / 4) : 4;
            s.Meta(kNote, c.zoneTag, c.zoneType, count, c.zone);
        }
        // The offset is part of the date's text, and its source is told apart from the date's: in
        // the Canon case the date is the Exif's and the zone the maker note's.
        EXPECT_EQ(s[SummaryField::kDatetimeOriginal], c.original) << c.what;
        EXPECT_EQ(s[SummaryField::kOffsetSource], c.offsetSource) << c.what;
        EXPECT_EQ(s[SummaryField::kDatetimeSource], "exif") << c.what;
    }
    // The digitized date takes the camera's zone; a later change, IFD0's DateTime, does not.
    Store s;
    s.Camera("Canon").Meta(kNote, 0x0035, 4, 4, canonZone);
    s.ExifText(kTiff, 0x0132, "2020:01:01 00:00:00").ExifText(kExif, 0x9004, "2019:05:04 10:11:12");
    // Each date has a fraction tag of its own: 0x9292 goes with the digitized date and gives .5,
    // 0x9290 with IFD0's DateTime and gives .25. Swapping them would change both results below.
    s.ExifText(kExif, 0x9292, "5").ExifText(kExif, 0x9290, "25");
    EXPECT_EQ(s[SummaryField::kDatetimeDigitized], "2019-05-04T10:11:12.5-04:00");
    EXPECT_EQ(s[SummaryField::kDatetimeModified], "2020-01-01T00:00:00.25");
    // The digitized date does not stand in for a missing original one, and the date source speaks
    // of the original alone, so both are absent.
    EXPECT_EQ(s[SummaryField::kDatetimeOriginal], "(absent)");
    EXPECT_EQ(s[SummaryField::kDatetimeSource], "(absent)");
}

// The same idea, a number for the lens, lies under a different tag, type and layout for each
// maker, so the tag is read only in the note, and for Olympus only in the directory, where it has
// that meaning.
TEST(SummaryCamera, LensNumbersAsEachMakerKeepsThem) {
    struct Case {
        const char* what;
        std::string make, header;
        uint32_t kind;
        uint16_t tag, type;
        uint32_t count;
        Bytes bytes;
        const char* id;
    };
    // Canon's settings are an array of shorts with the lens at index 22. The case cut to 20 values
    // ends before that index, and its nines would show if another place were read instead.
    std::vector<uint16_t> settings(47, 0);
    settings[22] = 368;
    // Sony's 65535 stands for no lens and must not appear as a number. Pentax's two bytes are
    // written in decimal, so 44 stays 44, but Olympus's are in hexadecimal: 0x21 and 0x10 give "21
    // 10".
    const Case cases[] = {
        {"Canon CameraSettings", "Canon", "", kNote, 0x0001, 3, 47, Shorts(settings), "368"},
        {"Canon CameraSettings cut before its lens", "Canon", "", kNote, 0x0001, 3, 20,
         Shorts(std::vector<uint16_t>(20, 9)), "(absent)"},
        {"Sony LensType", "SONY", "SONY DSC \0\0\0", kNote, 0xB027, 4, 1, Longs({32815}), "32815"},
        {"Sony's no lens", "SONY", "", kNote, 0xB027, 4, 1, Longs({65535}), "(absent)"},
        {"Samsung LensType", "SAMSUNG", "", kNote, 0xA003, 3, 1, Shorts({5}), "5"},
        {"Pentax LensRec", "PENTAX", std::string("AOC\0II", 6), kNote, 0x003F, 1, 2, Bytes{3, 44}, "3 44"},
        {"Olympus LensType", "OLYMPUS CORPORATION", std::string("OLYMPUS\0II\x03\0", 12),
         VKB_KIND_MAKER_NOTE_EQUIPMENT, 0x0201, 1, 6, Bytes{0, 0, 0x21, 0x10, 0, 0}, "0 21 10"},
        {"Olympus's tag outside Equipment", "OLYMPUS CORPORATION", std::string("OLYMPUS\0II\x03\0", 12),
         kNote, 0x0201, 1, 6, Bytes{0, 0, 0x21, 0x10, 0, 0}, "(absent)"},
    };
    for (const Case& c : cases) {
        Store s;
        s.Camera(c.make, c.header).Meta(c.kind, c.tag, c.type, c.count, c.bytes);
        EXPECT_EQ(s[SummaryField::kLensId], c.id) << c.what;
    }
}

TEST(SummaryCamera, SerialsSpecificationAndCountsBySource) {
    Store exif;
    // The blanks at the end are trimmed. The maker note added next holds another serial, 3012345,
    // so the result shows which of the two was taken.
    exif.Camera("NIKON CORPORATION", kNikonHeader).ExifText(kExif, 0xA431, "9001234  ");
    exif.MetaText(kNote, 0x001D, "3012345").Meta(kNote, 0x00A7, 4, 1, Longs({12345}));
    // Shortest and longest focal length, then the aperture at each: 28/10 gives 2.8, and 0/0
    // leaves its field absent while the other values still count.
    exif.Meta(kNote, 0x0084, 5, 4, Rationals({{24, 1}, {70, 1}, {28, 10}, {0, 0}}));
    EXPECT_EQ(exif[SummaryField::kSerial], "9001234");
    EXPECT_EQ(exif[SummaryField::kSerialSource], "exif");
    EXPECT_EQ(exif[SummaryField::kShutterCount], "12345");
    EXPECT_EQ(exif[SummaryField::kLensFocalMin], "24");
    EXPECT_EQ(exif[SummaryField::kLensApertureMin], "2.8");
    EXPECT_EQ(exif[SummaryField::kLensApertureMax], "(absent)");  // 0/0: not known

    Store note;
    // Canon keeps the serial as a number, which the summary gives as decimal text. With no serial
    // in the Exif, the note's is used and named as the source.
    note.Camera("Canon").Meta(kNote, 0x000C, 4, 1, Longs({412345678}));
    // The tag of the lens specification, but stored as text: a value of the wrong type must leave
    // the field absent and not be read as numbers.
    note.ExifText(kExif, 0xA432, "not rationals");
    EXPECT_EQ(note[SummaryField::kSerial], "412345678");
    EXPECT_EQ(note[SummaryField::kSerialSource], "maker_note");
    EXPECT_EQ(note[SummaryField::kLensFocalMin], "(absent)");
    EXPECT_EQ(note[SummaryField::kShutterCount], "(absent)");  // Nikon's tag, not Canon's

    // Fujifilm's internal serial names a circuit board: no body serial.
    Store fujifilm;
    fujifilm.Camera("FUJIFILM", std::string("FUJIFILM\x0c\0\0\0", 12)).MetaText(kNote, 0x0010, "FPX 2001");
    EXPECT_EQ(fujifilm[SummaryField::kSerial], "(absent)");

    Store apple;
    apple.Camera("Apple", std::string("Apple iOS\0\0\x01MM", 14));
    // Two identifiers from Apple's note: 0x0011 for the content identifier and 0x000B for the
    // burst. The texts differ, so an exchange of the tags would fail.
    apple.MetaText(kNote, 0x0011, "7C2E9A41").MetaText(kNote, 0x000B, "0E0B3F07");
    EXPECT_EQ(apple[SummaryField::kContentIdentifier], "7C2E9A41");
    EXPECT_EQ(apple[SummaryField::kBurstId], "0E0B3F07");
}

// A HEIF file's transforms, in their order, as an Exif orientation where
// the Exif has none.
TEST(SummaryCamera, TheOrientationOfAHeifFile) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, uint8_t>> transforms;
        const char* orientation;
    };
    // The order of the transforms matters: mirroring and then a quarter turn anticlockwise gives
    // 5, the same two the other way round give 7. Two half turns cancel out but still give 1, the
    // upright orientation, whereas a file with no transforms has no orientation at all.
    const Case cases[] = {
        {"none", {}, "(absent)"},
        {"a quarter turn anticlockwise", {{"irot", 1}}, "8"},
        {"a half turn", {{"irot", 2}}, "3"},
        {"three quarters anticlockwise: one clockwise", {{"irot", 3}}, "6"},
        {"mirrored left to right", {{"imir", 0}}, "2"},
        {"mirrored top to bottom", {{"imir", 1}}, "4"},
        {"mirrored, then a quarter turn anticlockwise", {{"imir", 0}, {"irot", 1}}, "5"},
        {"mirrored, then a quarter turn clockwise", {{"imir", 0}, {"irot", 3}}, "7"},
        {"a quarter turn, then mirrored", {{"irot", 1}, {"imir", 0}}, "7"},
        {"two half turns", {{"irot", 2}, {"irot", 2}}, "1"},
    };
    for (const Case& c : cases) {
        Store s;
        // One entry for each transform, in the order of the list, which is the order they are
        // applied in. A key may occur twice, as in the case of two half turns.
        for (const auto& [key, value] : c.transforms)
            s.Meta(VKB_KIND_HEIF_PROPERTIES, 0, 1, 1, Bytes{value}, key, std::to_string(value));
        EXPECT_EQ(s[SummaryField::kOrientation], c.orientation) << c.what;
    }
    // The Exif's orientation stands.
    Store exif;
    // Three quarter turns would give 6 by themselves; the 1 in the Exif must win even though it
    // means no change.
    exif.Exif(kTiff, 0x0112, 3, 1, Shorts({1}))
        .Meta(VKB_KIND_HEIF_PROPERTIES, 0, 1, 1, Bytes{3}, "irot", "3");
    EXPECT_EQ(exif[SummaryField::kOrientation], "1");
}

// IFD0 and the SubIFDs' images: (NewSubfileType, width, height) each.
TEST(SummaryCamera, TheMainImageOfARawFile) {
    // Type is NewSubfileType: 0 for a full image, 1 for one of reduced size.
    struct Image {
        uint32_t type, width, height;
    };
    struct Case {
        const char* what;
        Image ifd0;
        std::vector<Image> subImages;
        const char* width;
        const char* height;
        const char* megapixels;
    };
    // A full image goes before a preview whatever the order, and among equals the one with most
    // pixels wins; previews count only when nothing else is there. Megapixels are rounded: 3516 by
    // 2328 is 8,185,248 pixels, so 8.2, and 1616 by 1080 gives 1.7. The 90,000 pixels of the last
    // case give 0.09, so small images are not cut to one decimal.
    const Case cases[] = {
        {"a DNG: IFD0 a preview", {1, 256, 171}, {{0, 3516, 2328}}, "3516", "2328", "8.2"},
        {"a NEF: a JPEG preview and the raw image",
         {1, 160, 120},
         {{1, 640, 424}, {0, 3040, 2014}},
         "3040",
         "2014",
         "6.1"},
        {"IFD0 the full image", {0, 6000, 4000}, {{1, 1616, 1080}}, "6000", "4000", "24"},
        {"previews only: the largest", {1, 160, 120}, {{1, 1616, 1080}}, "1616", "1080", "1.7"},
        {"two full images: the larger",
         {1, 8, 8},
         {{0, 100, 100}, {0, 200, 50}, {0, 300, 300}},
         "300",
         "300",
         "0.09"},
    };
    for (const Case& c : cases) {
        Store s;
        s.Exif(kTiff, 0x00FE, 4, 1, Longs({c.ifd0.type}));
        s.Exif(kTiff, 0x0100, 4, 1, Longs({c.ifd0.width})).Exif(kTiff, 0x0101, 4, 1, Longs({c.ifd0.height}));
        // The SubIFDs' images are stored one after another under a single kind, each as type,
        // width and height in that order. The repeated tags are what separates one image from the
        // next, so the order should be kept.
        for (const Image& image : c.subImages) {
            s.Meta(VKB_KIND_SUB_IMAGES, 0x00FE, 4, 1, Longs({image.type}));
            s.Meta(VKB_KIND_SUB_IMAGES, 0x0100, 4, 1, Longs({image.width}));
            s.Meta(VKB_KIND_SUB_IMAGES, 0x0101, 4, 1, Longs({image.height}));
        }
        EXPECT_EQ(s[SummaryField::kWidth], c.width) << c.what;
        EXPECT_EQ(s[SummaryField::kHeight], c.height) << c.what;
        EXPECT_EQ(s[SummaryField::kMegapixels], c.megapixels) << c.what;
    }
    // Without SubIFDs the Exif size stands before IFD0's, as it did.
    Store jpeg;
    jpeg.Exif(kTiff, 0x0100, 4, 1, Longs({160})).Exif(kTiff, 0x0101, 4, 1, Longs({120}));
    // 0xA002 and 0xA003 are the Exif's pixel dimensions; 4000 by 3000 makes 12 megapixels. IFD0's
    // 160 by 120 would give a very different figure.
    jpeg.Exif(kExif, 0xA002, 4, 1, Longs({4000})).Exif(kExif, 0xA003, 4, 1, Longs({3000}));
    EXPECT_EQ(jpeg[SummaryField::kWidth], "4000");
    EXPECT_EQ(jpeg[SummaryField::kMegapixels], "12");
}

}  // namespace

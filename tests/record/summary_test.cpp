// The summary of a file from its entries: each field from its sources, in
// SI units and ISO 8601, and nothing where the sources are missing, of the
// wrong directory or not valid.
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

// Entries as a walk would store them, little-endian (this host's order, so
// that the stored tag, type and count are the numbers themselves).
struct Entries {
    vkb::EntryStore store;

    Entries& Add(uint32_t kind, uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> bytes) {
        // A directory per run of entries of one kind, as the walk makes them.
        if (store.directories.empty() || store.directoryKinds[store.directories.size() - 1] != kind) {
            store.AddDirectory();
            store.directoryKinds[store.directories.size() - 1] = static_cast<vkb::IfdKind>(kind);
        }
        vkb::Entry entry;
        entry.byteOrder = VKB_BYTE_ORDER_II;
        entry.rawTag = tag;
        entry.rawType = type;
        entry.rawCount = count;
        entry.rawValue = store.bytes.Store(bytes);
        store.directories.back().push_back(entry);
        return *this;
    }
    Entries& Ascii(uint32_t kind, uint16_t tag, const std::string& chars) {
        std::vector<uint8_t> bytes(chars.begin(), chars.end());
        bytes.push_back(0);
        return Add(kind, tag, 2, static_cast<uint32_t>(bytes.size()), bytes);
    }
    Entries& Short(uint32_t kind, uint16_t tag, uint16_t value) {
        return Add(kind, tag, 3, 1, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
    }
    Entries& Rationals(uint32_t kind, uint16_t tag,
                       const std::vector<std::pair<uint32_t, uint32_t>>& values) {
        std::vector<uint8_t> bytes;
        for (const auto& [n, d] : values)
            for (const uint32_t v : {n, d})
                for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return Add(kind, tag, 5, static_cast<uint32_t>(values.size()), bytes);
    }

    Summary Collect() const {
        Summary summary;
        summary.Collect(store);
        return summary;
    }
};

// The value as the record writes it, strings without their quotes.
std::string Text(const SummaryValue& value) {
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
    }
    return out;
}

constexpr uint32_t kTiff = VKB_KIND_TIFF, kExif = VKB_KIND_EXIF, kGps = VKB_KIND_GPS;

TEST(Summary, EveryFieldFromItsEntries) {
    Entries e;
    e.Ascii(kTiff, 0x010F, "Canon  ").Ascii(kTiff, 0x0110, "Canon EOS 40D").Short(kTiff, 0x0112, 6);
    e.Short(kTiff, 0x0100, 4000).Short(kTiff, 0x0101, 3000);
    e.Rationals(kExif, 0x829A, {{1, 160}}).Rationals(kExif, 0x829D, {{71, 10}}).Short(kExif, 0x8827, 400);
    e.Ascii(kExif, 0x9003, "2008:05:30 15:56:01").Ascii(kExif, 0x9011, "+09:00");
    e.Rationals(kExif, 0x920A, {{135, 1}}).Short(kExif, 0xA405, 216).Ascii(kExif, 0xA434, "EF-S17-85mm");
    e.Short(kExif, 0xA002, 100).Short(kExif, 0xA003, 68);
    e.Ascii(kGps, 0x0001, "S").Rationals(kGps, 0x0002, {{33, 1}, {51, 1}, {2160, 100}});
    e.Ascii(kGps, 0x0003, "W").Rationals(kGps, 0x0004, {{151, 1}, {12, 1}, {3, 1}});
    e.Add(kGps, 0x0005, 1, 1, {1}).Rationals(kGps, 0x0006, {{155, 10}});
    e.Rationals(kGps, 0x0007, {{14, 1}, {27, 1}, {724, 100}}).Ascii(kGps, 0x001D, "2008:10:23");
    const Summary s = e.Collect();
    EXPECT_EQ(Text(s[SummaryField::kDatetimeOriginal]), "2008-05-30T15:56:01+09:00");
    EXPECT_EQ(Text(s[SummaryField::kMake]), "Canon");  // without the padding
    EXPECT_EQ(Text(s[SummaryField::kModel]), "Canon EOS 40D");
    EXPECT_EQ(Text(s[SummaryField::kLens]), "EF-S17-85mm");
    EXPECT_EQ(Text(s[SummaryField::kExposureTime]), "0.00625");
    EXPECT_EQ(Text(s[SummaryField::kFNumber]), "7.1");
    EXPECT_EQ(Text(s[SummaryField::kIso]), "400");
    EXPECT_EQ(Text(s[SummaryField::kFocalLength]), "135");
    EXPECT_EQ(Text(s[SummaryField::kFocalLength35mm]), "216");
    EXPECT_EQ(Text(s[SummaryField::kOrientation]), "6");
    EXPECT_EQ(Text(s[SummaryField::kWidth]), "100");  // the Exif size before IFD0's
    EXPECT_EQ(Text(s[SummaryField::kHeight]), "68");
    EXPECT_NEAR(s[SummaryField::kGpsLatitude].real, -(33 + 51 / 60.0 + 21.6 / 3600), 1e-12);
    EXPECT_NEAR(s[SummaryField::kGpsLongitude].real, -(151 + 12 / 60.0 + 3 / 3600.0), 1e-12);
    EXPECT_EQ(Text(s[SummaryField::kGpsAltitude]), "-15.5");  // below sea level
    EXPECT_EQ(Text(s[SummaryField::kGpsTimestamp]), "2008-10-23T14:27:07.24Z");
}

TEST(Summary, NothingFromMissingWrongOrInvalidEntries) {
    Entries e;
    e.Ascii(kExif, 0x010F, "Not IFD0's");                   // Make of the wrong directory
    e.Ascii(kExif, 0x9003, "    :  :     :  :  ");          // a date the camera did not know
    e.Short(kTiff, 0x0112, 9);                              // no orientation
    e.Rationals(kExif, 0x829A, {{1, 0}});                   // a zero denominator
    e.Short(kTiff, 0x0100, 640).Short(kTiff, 0x0101, 480);  // IFD0's size, there being no other
    e.Rationals(kGps, 0x0002, {{1, 1}, {2, 1}, {3, 1}});    // a latitude without its reference
    e.Ascii(kGps, 0x0003, "E").Rationals(kGps, 0x0004, {{1, 1}, {0, 0}, {0, 1}});  // a null minute
    e.Rationals(kGps, 0x0006, {{100, 1}});  // above sea level without a reference
    e.Rationals(kGps, 0x0007, {{25, 1}, {0, 1}, {0, 1}}).Ascii(kGps, 0x001D, "2008:10:23");  // hour 25
    const Summary s = e.Collect();
    for (const SummaryField field :
         {SummaryField::kMake, SummaryField::kDatetimeOriginal, SummaryField::kOrientation,
          SummaryField::kExposureTime, SummaryField::kGpsLatitude, SummaryField::kGpsLongitude,
          SummaryField::kGpsTimestamp, SummaryField::kLens})
        EXPECT_EQ(s[field].form, SummaryValue::Form::kAbsent) << vkb::NameOf(field);
    EXPECT_EQ(Text(s[SummaryField::kWidth]), "640");
    EXPECT_EQ(Text(s[SummaryField::kHeight]), "480");
    EXPECT_EQ(Text(s[SummaryField::kGpsAltitude]), "100");
}

TEST(Summary, DatesAndTimesOfEveryShape) {
    struct Case {
        const char* date;
        const char* offset;
        const char* iso;
    } dates[] = {
        {"2024:02:29 23:59:59", nullptr, "2024-02-29T23:59:59"},
        {"2024:02:29 23:59:59", "-03:30", "2024-02-29T23:59:59-03:30"},
        {"2024:02:29 23:59:59", "   :  ", "2024-02-29T23:59:59"},  // an offset of blanks is left out
        {"2024-02-29T08:00:00", nullptr, "2024-02-29T08:00:00"},
        {"2024:13:01 00:00:00", nullptr, "(absent)"},
        {"0000:00:00 00:00:00", nullptr, "(absent)"},
        {"2024:02:29", nullptr, "(absent)"},
        {"2024:02:29 24:00:00", nullptr, "(absent)"},
    };
    for (const Case& c : dates) {
        Entries e;
        e.Ascii(kExif, 0x9003, c.date);
        if (c.offset) e.Ascii(kExif, 0x9011, c.offset);
        EXPECT_EQ(Text(e.Collect()[SummaryField::kDatetimeOriginal]), c.iso) << c.date;
    }
    struct Time {
        std::vector<std::pair<uint32_t, uint32_t>> hms;
        const char* iso;
    } times[] = {
        {{{9, 1}, {5, 1}, {0, 1}}, "2001-02-03T09:05:00Z"},
        {{{9, 1}, {5, 1}, {1, 3}}, "2001-02-03T09:05:00.3333333333333333Z"},
        {{{9, 1}, {305, 10}, {0, 1}}, "2001-02-03T09:30:30Z"},  // half a minute
        {{{23, 1}, {59, 1}, {5999, 100}}, "2001-02-03T23:59:59.99Z"},
        {{{9, 1}, {5, 0}, {0, 1}}, "(absent)"},
    };
    for (const Time& t : times) {
        Entries e;
        e.Rationals(kGps, 0x0007, t.hms).Ascii(kGps, 0x001D, "2001:02:03");
        EXPECT_EQ(Text(e.Collect()[SummaryField::kGpsTimestamp]), t.iso) << t.iso;
    }
}

// A summary is collected again for every file: nothing of the last stays.
TEST(Summary, CollectingAgainForgetsTheLastFile) {
    Entries first;
    first.Ascii(kTiff, 0x010F, "Canon").Short(kExif, 0x8827, 100);
    Summary s;
    s.Collect(first.store);
    EXPECT_EQ(Text(s[SummaryField::kMake]), "Canon");
    Entries second;
    second.Short(kExif, 0x8827, 200);
    s.Collect(second.store);
    EXPECT_EQ(Text(s[SummaryField::kMake]), "(absent)");
    EXPECT_EQ(Text(s[SummaryField::kIso]), "200");
}

}  // namespace

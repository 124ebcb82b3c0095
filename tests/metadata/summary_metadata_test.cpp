// The summary's rules for metadata beside Exif (Exif's date wins and says
// so, what XMP and IPTC dates and ratings may look like) and the record of
// the entries the readers give (an array's items as "values").
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "exif/byte_order.h"
#include "exif/entry_store.h"
#include "interface/open_visitor.h"
#include "record/file_record.h"
#include "record/summary.h"
#include "vkbcore.h"

namespace vkb {
namespace {

// Only a view: the text must live as long as the span is in use.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The properties go into the Description's start tag as attributes, and the body becomes its child
// elements. Neither is escaped, and attribute values need quotes of their own. The namespaces the
// tests use are declared here.
std::string Xmp(std::string_view properties, std::string_view body = {}) {
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
           "xmlns:exif='http://ns.adobe.com/exif/1.0/'"
           " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
           "xmlns:dc='http://purl.org/dc/elements/1.1/' " +
           std::string(properties) + ">" + std::string(body) + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// Builds a dataset of record 2. The high byte of the size is fixed at zero, so the data can have
// at most 255 bytes.
std::string Iim(uint8_t dataset, std::string_view data) {
    return std::string{'\x1C', '\x02', static_cast<char>(dataset), '\0', static_cast<char>(data.size())} +
           std::string(data);
}

// Holds one set of entries: AddExifDate and Block add to the store, and Collect makes a summary of
// what it holds at that moment. The visitor must stay declared last, since it is initialized from
// the two members above it.
struct Fixture {
    EntryStore store;
    std::unique_ptr<ThumbnailCapture> capture;
    OpenVisitor visitor{nullptr, 0, store, capture, nullptr, true};

    // An Exif directory holding DateTimeOriginal, as the walk leaves it.
    void AddExifDate(std::string_view date) {
        auto& exif = store.AddDirectory();
        // Marks the directory just added, which is the last one, so this has to come after
        // AddDirectory.
        store.directoryKinds[store.directories.size() - 1] = kIfdExif;
        Entry& entry = exif.emplace_back();
        entry.byteOrder = static_cast<uint16_t>(ByteOrder::kLittle);
        entry.rawTag = 0x9003;
        entry.rawType = kTypeAscii;
        // The count includes the closing NUL that is appended below: "2001:02:03 04:05:06" has 19
        // characters and a count of 20.
        entry.rawCount = static_cast<uint32_t>(date.size() + 1);
        std::string bytes(date);
        bytes += '\0';
        entry.rawValue = store.bytes.Store(Bytes(bytes));
    }
    void Block(MetadataFormat format, std::string_view bytes) {
        visitor.OnMetadataBlock({format, MetadataOrigin::kFile, Bytes(bytes), {}});
    }
    // Each call starts from an empty summary and leaves the store unchanged.
    Summary Collect() const {
        Summary summary;
        summary.Collect(store);
        return summary;
    }
};

TEST(SummaryMetadata, WhereTheDateComesFrom) {
    // Dataset 55 is the date and 60 the time with its offset; together they read as
    // 2020-05-17T10:20:30+02:00.
    const std::string iptc = Iim(55, "20200517") + Iim(60, "102030+0200");
    struct Case {
        const char* what;
        const char* exif;  // DateTimeOriginal; empty for none
        std::string xmp;
        std::string iim;
        const char* date;
        const char* source;
    };
    // A source counts only if its date is complete and valid. An XMP date without seconds gives
    // way to IPTC, a blank Exif date gives way to XMP, and month 13 in "20201317" leaves no date
    // at all. The time is never filled in from another source, and an offset appears only where
    // the winning source has one.
    const Case cases[] = {
        {"Exif over XMP", "2001:02:03 04:05:06", Xmp("exif:DateTimeOriginal='2020-05-17T10:20:30+02:00'"), "",
         "2001-02-03T04:05:06", "exif"},
        {"Exif over IPTC", "2001:02:03 04:05:06", "", iptc, "2001-02-03T04:05:06", "exif"},
        {"XMP over IPTC", "", Xmp("exif:DateTimeOriginal='2019-01-02T03:04:05Z'"), iptc,
         "2019-01-02T03:04:05+00:00", "xmp"},
        {"XMP's DateCreated", "", Xmp("photoshop:DateCreated='2019-01-02T03:04:05.5-08:00'"), "",
         "2019-01-02T03:04:05-08:00", "xmp"},
        {"XMP date without seconds", "", Xmp("exif:DateTimeOriginal='2019-01-02T03:04'"), iptc,
         "2020-05-17T10:20:30+02:00", "iptc"},
        {"XMP date alone", "", Xmp("photoshop:DateCreated='2019-01-02'"), "", "", ""},
        {"IPTC without offset", "", "", Iim(55, "20200517") + Iim(60, "102030"), "2020-05-17T10:20:30",
         "iptc"},
        {"IPTC without time", "", "", Iim(55, "20200517"), "", ""},
        {"IPTC of no date", "", "", Iim(55, "20201317") + Iim(60, "102030"), "", ""},
        {"Exif of no date, XMP", "    :  :     :  :  ", Xmp("exif:DateTimeOriginal='2019-01-02T03:04:05'"),
         "", "2019-01-02T03:04:05", "xmp"},
        // With no metadata beside it, the date is still said to be Exif's.
        {"Exif alone", "2001:02:03 04:05:06", "", "", "2001-02-03T04:05:06", "exif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Only the sources a row names are added, so an empty column means no block and not an
        // empty one.
        if (*c.exif) f.AddExifDate(c.exif);
        if (!c.xmp.empty()) f.Block(MetadataFormat::kXmp, c.xmp);
        if (!c.iim.empty()) f.Block(MetadataFormat::kIptc, c.iim);
        const Summary summary = f.Collect();
        // An absent field is expected to have empty text too, so these comparisons also cover the
        // rows without a date.
        EXPECT_EQ(summary[SummaryField::kDatetimeOriginal].text, c.date);
        EXPECT_EQ(summary[SummaryField::kDatetimeSource].text, c.source);
        // The form must be absent exactly when no date is expected; an empty text alone would not
        // prove it.
        EXPECT_EQ(summary[SummaryField::kDatetimeOriginal].form == SummaryValue::Form::kAbsent,
                  *c.date == '\0');
    }
}

TEST(SummaryMetadata, RatingIsAWholeNumberOfStars) {
    // Accepted are whole numbers from -1 to 5. "5.0" is whole and gives 5, while 3.5 is not. "+3"
    // is refused for its sign, although it would be in range.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"4", 4},
        {"-1", -1},
        {"0", 0},
        {"5.0", 5},
        {"6", std::nullopt},
        {"-2", std::nullopt},
        {"3.5", std::nullopt},
        {"", std::nullopt},
        {"three", std::nullopt},
        {"+3", std::nullopt},
    };
    for (const auto& [text, rating] : cases) {
        SCOPED_TRACE(text);
        Fixture f;
        f.Block(MetadataFormat::kXmp, Xmp("xmp:Rating='" + std::string(text) + "'"));
        const Summary summary = f.Collect();
        const SummaryValue& value = summary[SummaryField::kRating];
        EXPECT_EQ(value.form == SummaryValue::Form::kInteger, rating.has_value());
        // Refused ratings have no number to compare, so only the form is checked for them.
        if (rating) EXPECT_EQ(value.integer, *rating);
    }
}

TEST(SummaryMetadata, KeywordsOfBothInTheOrderFoundEachOnce) {
    // The bag has an empty item and a second "lake", neither of which may reach the keywords.
    // "Lake" in the IPTC block differs in case and counts as another word.
    const std::string xmp = Xmp("",
                                "<dc:subject><rdf:Bag><rdf:li>lake</rdf:li><rdf:li></rdf:li>"
                                "<rdf:li>boat</rdf:li><rdf:li>lake</rdf:li></rdf:Bag></dc:subject>");
    const std::string iim = Iim(25, "pier") + Iim(25, "boat") + Iim(25, "Lake");
    // IPTC gives pier, boat and Lake. From XMP only "lake" is new, as the empty item is skipped
    // and "boat" is already there.
    Fixture iptcFirst;
    iptcFirst.Block(MetadataFormat::kIptc, iim);
    iptcFirst.Block(MetadataFormat::kXmp, xmp);
    EXPECT_EQ(Summary(iptcFirst.Collect())[SummaryField::kKeywords].list,
              (std::vector<std::string>{"pier", "boat", "Lake", "lake"}));
    // The same blocks the other way round: keywords follow the order in which the blocks were
    // read, with no precedence for XMP.
    Fixture xmpFirst;
    xmpFirst.Block(MetadataFormat::kXmp, xmp);
    xmpFirst.Block(MetadataFormat::kIptc, iim);
    EXPECT_EQ(xmpFirst.Collect()[SummaryField::kKeywords].list,
              (std::vector<std::string>{"lake", "boat", "pier", "Lake"}));
}

TEST(SummaryMetadata, RecordGivesAnArraysItemsAsValues) {
    Fixture f;
    f.Block(MetadataFormat::kXmp,
            Xmp("xmp:Label='Red'",
                "<dc:subject><rdf:Bag><rdf:li>lake</rdf:li><rdf:li>snow, peak</rdf:li>"
                "</rdf:Bag></dc:subject><dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq>"
                "</dc:creator>"));
    // Repeats a keyword of the XMP block, so the record has it in two entries but the summary only
    // once.
    f.Block(MetadataFormat::kIptc, Iim(25, "lake"));
    OpenOutcome outcome;
    outcome.result = 0;
    // The outcome points at the fixture's store, which has to stay alive until the record is
    // written.
    outcome.entries = &f.store;
    TextBuffer out;
    // The flags ask for the parts checked below: the entries, their raw bytes as hex, and the
    // summary.
    WriteRecord(outcome, VKB_RECORD_ENTRIES | VKB_RECORD_SUMMARY | VKB_RECORD_RAW, out);
    const auto record = nlohmann::json::parse(std::string(out.view()));
    const auto& entries = record["entries"];
    // One entry per XMP property, whatever the number of its items, and one for the IPTC keyword.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]["key"], "xmp:Label");
    // A property that is no array has its text here and not a list of one.
    EXPECT_EQ(entries[0]["values"], "Red");
    EXPECT_EQ(entries[1]["key"], "dc:subject");
    // Joined text cannot show that "snow, peak" is one item, since its comma looks like the
    // separator. The list in "values" can.
    EXPECT_EQ(entries[1]["value"], "lake, snow, peak");
    EXPECT_EQ(entries[1]["values"], nlohmann::json({"lake", "snow, peak"}));
    // The items one after another, each closed by a NUL: 6c616b6500 is "lake", and the rest is
    // "snow, peak".
    EXPECT_EQ(entries[1]["raw"], "6c616b6500736e6f772c207065616b00");
    // An array of one item stays an array.
    EXPECT_EQ(entries[2]["values"], nlohmann::json({"Ann"}));
    EXPECT_EQ(entries[3]["directory"]["name"], "IPTC");
    EXPECT_EQ(entries[3]["values"], "lake");
    EXPECT_EQ(record["summary"]["keywords"], nlohmann::json({"lake", "snow, peak"}));
    EXPECT_EQ(record["summary"]["creator"], nlohmann::json({"Ann"}));
    EXPECT_EQ(record["summary"]["label"], "Red");
}

}  // namespace
}  // namespace vkb

// Metadata directories beside the Exif ones: the visitor stores what the
// readers hand it, cut to an entry's limits and bounded in number; Open's
// count and the enumeration see them only when they are enumerated, after
// the Exif directories, in both directions; the record has them always.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "exif/byte_order.h"
#include "exif/entry_store.h"
#include "interface/entry_enumeration.h"
#include "interface/open_visitor.h"
#include "record/file_record.h"
#include "vkbcore.h"

namespace vkb {
namespace {

// Feeds metadata entries through an OpenVisitor into an EntryStore by hand, with no file opened,
// and then reads that store back in two ways: through EntryEnumeration and through WriteRecord. A
// test builds a Fixture, calls Add, and sets the store's metadataEnumerated flag before it counts
// or enumerates. The flag sits on the store the visitor fills, so switching it changes the answers
// without adding anything again. Each fixture starts with one Exif entry, which gives the tests
// something to place the metadata against.
struct Fixture {
    EntryStore store;
    std::unique_ptr<ThumbnailCapture> capture;
    // Takes store and capture, so it has to stay declared after both: members are initialised in
    // the order of their declaration.
    OpenVisitor visitor{nullptr, 0, store, capture, nullptr, true};

    Fixture() {
        // One Exif directory of one entry, as the walk leaves it.
        auto& ifd0 = store.AddDirectory();
        store.directoryKinds[0] = kIfdTiff;
        Entry& make = ifd0.emplace_back();
        make.kind = kIfdTiff;
        make.tag = 0x010F;
        make.byteOrder = static_cast<uint16_t>(ByteOrder::kLittle);
        make.rawTag = 0x010F;
        make.rawType = kTypeAscii;
        make.rawCount = 1;
        make.name = store.bytes.StoreText("Make");
        make.value = store.bytes.StoreText("");
    }

    // One text serves as both the value and its raw bytes, so "lake" arrives as UNDEFINED with a
    // count of 4. The byte order is big, unlike the Exif entry's, to tell the two apart. Without a
    // name, the entry comes out under its key.
    void Add(IfdKind directory, uint16_t tag, std::string_view key, std::string_view value,
             std::string_view name = {}) {
        const std::span<const uint8_t> raw(reinterpret_cast<const uint8_t*>(value.data()), value.size());
        visitor.OnMetadataEntry({directory, tag, kTypeUndefined, static_cast<uint32_t>(value.size()),
                                 ByteOrder::kBig, key, name, value, raw});
    }
};

struct Seen {
    uint32_t kind;
    uint16_t tag;
    std::string name;
    std::string value;
};

std::vector<Seen> Enumerate(const EntryStore& store, bool backward) {
    EntryEnumeration enumeration;
    const EnumerationRequest limits{512, 65536, 65536};
    std::vector<Seen> seen;
    // A Begin that fails gives an empty list, which the callers' size assertions catch.
    if (enumeration.Begin(store, backward ? VKB_BACKWARD : 0, &limits) < 0) return seen;
    std::vector<char> name(512), value(65536);
    // The bound only keeps an enumeration that never reports its end from hanging the test; it
    // must stay above the number of entries a test adds.
    for (int i = 0; i < 100; ++i) {
        EntryRequest request{0, 0, 0, name.data(), value.data()};
        const int32_t result = enumeration.Next(store, true, 0, &request);
        if (result < 0) break;
        seen.push_back({request.kind, request.tag, name.data(), value.data()});
        // Checked after the push, because the call that returns VKB_LAST_ENTRY delivers an entry
        // too.
        if (result == VKB_LAST_ENTRY) break;
    }
    return seen;
}

TEST(MetadataDirectories, CountedAndEnumeratedOnlyWhenAskedFor) {
    Fixture f;
    f.Add(kIfdXmp, 0, "dc:subject", "lake");
    f.Add(kIfdIptc, 0x0219, "Keywords", "lake", "Keywords");
    f.Add(kIfdXmp, 0, "xmp:Rating", "4");
    // The second XMP entry joins the first one's directory although IPTC came between them, which
    // is why xmp:Rating precedes Keywords in the enumeration below.
    ASSERT_EQ(f.store.metadata.size(), 2u);  // one directory per kind, in the order first found

    EXPECT_EQ(f.store.EntryCount(), 1);
    const auto exifOnly = Enumerate(f.store, false);
    ASSERT_EQ(exifOnly.size(), 1u);
    EXPECT_EQ(exifOnly[0].name, "Make");

    f.store.metadataEnumerated = true;
    // One Exif entry, two XMP and one IPTC.
    EXPECT_EQ(f.store.EntryCount(), 4);
    const auto forward = Enumerate(f.store, false);
    const std::vector<std::string> names = {"Make", "dc:subject", "xmp:Rating", "Keywords"};
    ASSERT_EQ(forward.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(forward[i].name, names[i]) << i;
    EXPECT_EQ(forward[1].kind, VKB_KIND_XMP);
    EXPECT_EQ(forward[3].kind, VKB_KIND_IPTC);
    EXPECT_EQ(forward[3].tag, 0x0219);
    EXPECT_EQ(forward[2].value, "4");

    const auto backward = Enumerate(f.store, true);
    ASSERT_EQ(backward.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(backward[i].name, names[names.size() - 1 - i]) << i;
}

TEST(MetadataDirectories, RawFieldsInTheValuesByteOrder) {
    Fixture f;
    f.Add(kIfdIptc, 0x0219, "Keywords", "lake");
    f.store.metadataEnumerated = true;
    EntryEnumeration enumeration;
    const EnumerationRequest limits{512, 65536, 65536};
    // Going backward makes the IPTC entry the first one delivered; the count of 2 includes the
    // Exif entry.
    ASSERT_EQ(enumeration.Begin(f.store, VKB_BACKWARD, &limits), 2);
    // The filler keeps bytes that Next leaves unwritten from passing for a value.
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 65536, 0xAB);
    ASSERT_EQ(enumeration.Next(f.store, false, VKB_RAW_MODE, record.data()), 0);
    RawEntryRequest head;
    std::memcpy(&head, record.data(), sizeof head);
    EXPECT_EQ(head.byteOrder, VKB_BYTE_ORDER_MM);
    // The raw fields are kept in the entry's own order: 0x0219 lies in memory as 02 19, which a
    // little-endian host would read as 0x1902 without the conversion.
    EXPECT_EQ(StoredToHost16(head.rawTag, head.byteOrder), 0x0219);
    EXPECT_EQ(StoredToHost16(head.rawType, head.byteOrder), kTypeUndefined);
    EXPECT_EQ(StoredToHost32(head.rawCount, head.byteOrder), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + VKB_RAW_VALUE_OFFSET), 4), "lake");
}

TEST(MetadataDirectories, TextsCutToTheEntryLimitsAndEntriesBounded) {
    Fixture f;
    // Both lengths must stay above the limits checked below; a larger kNameCapacity or
    // kValueCapacity may need longer texts here.
    const std::string longName(2000, 'n'), longValue(100000, 'v');
    f.Add(kIfdXmp, 0, longName, longValue);
    const Entry& entry = f.store.metadata[0].entries[0];
    EXPECT_EQ(entry.name.size(), kNameCapacity - 1);
    EXPECT_EQ(entry.value.size(), kValueCapacity - 1);
    EXPECT_EQ(entry.rawValue.size(), kRawReadLimit);

    // Ten more than fit, and the surplus is dropped. The XMP entry already stored takes nothing
    // from the IPTC directory's share, so the bound holds for each directory and not for their
    // sum.
    for (size_t i = 0; i < OpenVisitor::kMaxMetadataEntries + 10; ++i)
        f.Add(kIfdIptc, 0x0219, "Keywords", "x");
    EXPECT_EQ(f.store.metadata[1].entries.size(), OpenVisitor::kMaxMetadataEntries);
}

TEST(MetadataDirectories, RecordHasThemWhetherEnumeratedOrNot) {
    for (const bool enumerated : {false, true}) {
        Fixture f;
        f.Add(kIfdXmp, 0, "dc:title", "Sunset \xE2\x80\x94 lake");
        f.store.metadataEnumerated = enumerated;
        OpenOutcome outcome;
        // This is 1 or 2 depending on the flag, yet the record must list two entries both times.
        outcome.result = f.store.EntryCount();
        outcome.entries = &f.store;
        outcome.named = true;
        TextBuffer out;
        WriteRecord(outcome, VKB_RECORD_ENTRIES | VKB_RECORD_RAW, out);
        const auto record = nlohmann::json::parse(std::string(out.view()));
        ASSERT_EQ(record["entries"].size(), 2u) << enumerated;
        const auto& title = record["entries"][1];
        EXPECT_EQ(title["directory"]["name"], "XMP");
        EXPECT_EQ(title["directory"]["id"], 700);
        EXPECT_EQ(title["key"], "dc:title");
        EXPECT_EQ(title["name"], "dc:title");
        EXPECT_EQ(title["value"], "Sunset \xE2\x80\x94 lake");
        // "Sunset " is 7 bytes, the dash 3 and " lake" 5, where counting characters would give 13.
        EXPECT_EQ(title["count"], 15);  // bytes of UTF-8
    }
}

}  // namespace
}  // namespace vkb

// Rendering as part of an Open: the walk hands each entry to the visitor,
// which names it and renders its value before anyone else reads the values.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interface/open_visitor.h"
#include "parsing/open_source.h"
#include "parsing/tiff_source.h"
#include "render_fixture.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

using namespace vkbtest;

// Records the values of the thumbnail directory's rationals as the next
// stage after rendering (the thumbnail capture) would see them.
class RecordingVisitor : public vkb::OpenVisitor {
public:
    using OpenVisitor::OpenVisitor;
    // Runs the normal handling and then looks at the same array, so what is recorded is the state
    // any later reader of `values` would find. The base class's result is passed on unchanged,
    // which leaves the outcome of the Open to it.
    int32_t OnEntry(const vkb::EntryFacts& facts, vkb::Entry& entry, vkb::ValueArray* values) override {
        // Must come before the words are read: rendering may rewrite the array in place, and
        // recording first would store 72/0 where the test expects 72/1.
        const int32_t r = OpenVisitor::OnEntry(facts, entry, values);
        // `values` can be null, so it is tested before use. Only the first pair is kept, words 0
        // and 1.
        if (facts.kind == vkb::kIfdThumbnail && values && facts.type == vkb::kTypeRational)
            seen.push_back({facts.tag, values->Word(0), values->Word(1)});
        return r;
    }
    struct Seen {
        uint16_t tag;
        uint32_t numerator, denominator;
    };
    std::vector<Seen> seen;
};

// What an Open holds for the visitor and the walk, as the context keeps it.
struct OpenAreas {
    // The visitor is given `store` and `capture` and a raw pointer to what `text` owns, so an
    // OpenAreas has to be declared before its visitor and outlive it.
    vkb::EntryStore store;
    std::unique_ptr<vkb::ThumbnailCapture> capture;
    std::unique_ptr<vkb::ValueText> text = std::make_unique<vkb::ValueText>();
    vkb::SourceFile file;
    vkb::ValueArray values;

    // The tests build their visitor over this same `store`, so the walk and the visitor work on
    // one set of directories.
    int32_t Open(const std::string& path, vkb::DirectoryVisitor& visitor) {
        return vkb::OpenSource(file, values, path, visitor, store);
    }
};

// Returns the first match in directory order, or null. The pointer leads into `store`, so it holds
// only while the directories stay unchanged.
const vkb::Entry* FindEntry(const vkb::EntryStore& store, uint32_t kind, uint16_t tag) {
    for (const auto& directory : store.directories)
        for (const auto& entry : directory)
            if (entry.kind == kind && entry.tag == tag) return &entry;
    return nullptr;
}

// Each byte order gets its own file name, so the two images do not overwrite each other.
std::string BuildFile(Order order) {
    TiffBuilder tiff(order);
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& exif = tiff.NewIfd();
    Ifd& thumbnail = tiff.NewIfd();
    ifd0.Short(0x0112, {6}).Long(0x0100, {640}).Pointer(0x8769, exif);
    // A LONG whose size reaches 2^31 bytes is not read at all.
    ifd0.RawEntry(0xC000, vkb::kTypeLong, 1u << 29, 0);
    exif.Rational(0x829A, {{1, 125}})
        .Rational(0x829D, {{28, 10}})
        .SRational(0x9204, {{-1, 3}})
        .Undefined(0x9000, {'0', '2', '3', '0'});
    // Both rationals are ones that rendering changes in the array: 72/0 becomes 72/1 and 0/100
    // becomes 100/100. Pairs like 72/1 would not show whether rendering had run.
    thumbnail.Rational(0x011A, {{72, 0}}).Rational(0xA404, {{0, 100}}).Short(0x0128, {2});
    tiff.SetThumbnailIfd(thumbnail);
    return WriteTempFile(order == Order::kBig ? "render_mm.tif" : "render_ii.tif", tiff.Build());
}

TEST(OpenRender, EntriesCarryTheirRenderedValuesInBothByteOrders) {
    for (const Order order : {Order::kLittle, Order::kBig}) {
        const std::string path = BuildFile(order);
        FakeTexts texts;
        OpenAreas open;
        const vkb::EntryStore& store = open.store;
        RecordingVisitor visitor(&texts, VKB_CAPTURE_THUMBNAIL, open.store, open.capture, open.text.get());
        ASSERT_EQ(open.Open(path, visitor), 0);

        // T(id) stands for a text looked up in the language module, the other strings are
        // formatted from the values. 0xC000 expects a text although its values are not read.
        const struct {
            uint32_t kind;
            uint16_t tag;
            std::string value;
        } expected[] = {
            {vkb::kIfdTiff, 0x0112, T(65451)},    {vkb::kIfdTiff, 0x0100, "640 pixel"},
            {vkb::kIfdTiff, 0xC000, T(65513)},    {vkb::kIfdExif, 0x829A, "1/125 sec."},
            {vkb::kIfdExif, 0x829D, "F2.8"},      {vkb::kIfdExif, 0x9204, "-0.33"},
            {vkb::kIfdExif, 0x9000, "2.30"},      {vkb::kIfdThumbnail, 0x011A, "72"},
            {vkb::kIfdThumbnail, 0xA404, "1.00"}, {vkb::kIfdThumbnail, 0x0128, T(65529)},
        };
        for (const auto& e : expected) {
            const vkb::Entry* entry = FindEntry(store, e.kind, e.tag);
            // Stops the test before the null pointer would be dereferenced on the next line.
            ASSERT_NE(entry, nullptr) << std::hex << e.tag;
            EXPECT_EQ(entry->value, e.value) << std::hex << e.tag;
        }

        // The next stage sees the values as rendering left them.
        ASSERT_EQ(visitor.seen.size(), 2u);
        EXPECT_EQ(visitor.seen[0].tag, 0x011A);
        EXPECT_EQ(visitor.seen[0].numerator, 72u);
        EXPECT_EQ(visitor.seen[0].denominator, 1u);
        EXPECT_EQ(visitor.seen[1].tag, 0xA404);
        EXPECT_EQ(visitor.seen[1].numerator, 100u);
        EXPECT_EQ(visitor.seen[1].denominator, 100u);
    }
}

TEST(OpenRender, NoUnitsOptionReachesTheRenderer) {
    const std::string path = BuildFile(Order::kLittle);
    FakeTexts texts;
    OpenAreas open;
    const vkb::EntryStore& store = open.store;
    // The same file as in the test above, so the only difference is the option: "sec.", "F" and
    // "pixel" disappear while the digits stay.
    vkb::OpenVisitor visitor(&texts, VKB_CAPTURE_THUMBNAIL | VKB_NO_UNITS, open.store, open.capture,
                             open.text.get());
    ASSERT_EQ(open.Open(path, visitor), 0);
    EXPECT_EQ(FindEntry(store, vkb::kIfdExif, 0x829A)->value, "1/125");
    EXPECT_EQ(FindEntry(store, vkb::kIfdExif, 0x829D)->value, "2.8");
    EXPECT_EQ(FindEntry(store, vkb::kIfdTiff, 0x0100)->value, "640");
}

TEST(OpenRender, WithoutAModuleNothingIsRenderedAndValuesStayAsRead) {
    const std::string path = BuildFile(Order::kLittle);
    OpenAreas open;
    const vkb::EntryStore& store = open.store;
    // Neither a text source nor a value text is given. The walk must still succeed and hand over
    // the values.
    RecordingVisitor visitor(nullptr, VKB_CAPTURE_THUMBNAIL, open.store, open.capture, nullptr);
    ASSERT_EQ(open.Open(path, visitor), 0);
    for (const auto& directory : store.directories)
        for (const auto& entry : directory) EXPECT_EQ(entry.value, "");
    ASSERT_EQ(visitor.seen.size(), 2u);
    // The 72/0 and 0/100 of the file arrive untouched, which shows that the replacement belongs to
    // rendering and not to reading.
    EXPECT_EQ(visitor.seen[0].denominator, 0u);
    EXPECT_EQ(visitor.seen[1].numerator, 0u);
}

}  // namespace

// The capture functions on their own: where each entry and value lands in the
// TIFF area, and that nothing is ever written outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>

#include "exif/byte_order.h"
#include "exif/entry.h"
#include "thumbnail/thumbnail_capture.h"
#include "thumbnail/thumbnail_finish.h"
#include "tiff_builder.h"

namespace vkb {
namespace {

// Tests that check written bytes run in both orders, because the capture writes its area in the
// byte order it was begun with and a swapped load or store would pass in just one of them.
const ByteOrder kOrders[] = {ByteOrder::kLittle, ByteOrder::kBig};

// The numbers the capture wrote at a place of its area.
uint16_t At16(ByteOrder order, const uint8_t* p) {
    // The span has a fixed extent of 2, so p must point at two readable bytes. The order has to be
    // the one the capture was begun with, or the number comes back with its bytes swapped.
    return Load16(order, std::span<const uint8_t, 2>(p, 2));
}
uint32_t At32(ByteOrder order, const uint8_t* p) {
    return Load32(order, std::span<const uint8_t, 4>(p, 4));
}

// The declared count and the stored words are independent, so a test can claim more values than
// were read. With kPairs one value takes two words: a count of 1 goes with {72, 1}.
ValueArray Words(ValueArray::Shape shape, uint32_t count, std::vector<uint32_t> stored) {
    ValueArray values;
    values.Reset(shape, count);
    values.AssignWords(stored);
    return values;
}

// Owns one record for the length of a test. The operators let a test pass *capture to the capture
// functions and reach the fields with -> as if it held a plain pointer.
struct Capture {
    std::unique_ptr<ThumbnailCapture> record = std::make_unique<ThumbnailCapture>();
    ThumbnailCapture& operator*() { return *record; }
    ThumbnailCapture* operator->() { return record.get(); }
};

// The record is dirtied by hand first, as if an earlier capture had been left in it. Beginning
// with the option off must therefore clear the old state, not merely leave it alone, or stale
// lengths could reach the finishing step.
TEST(ThumbnailCapture, InactiveWithoutTheOption) {
    Capture capture;
    capture->active = true;
    capture->lengths = {1};
    BeginThumbnailCapture(*capture, false, ByteOrder::kBig, 3);
    EXPECT_FALSE(capture->active);
    EXPECT_TRUE(capture->lengths.empty());
    EXPECT_FALSE(ReadyToFinish(*capture));
}

// The words are plain numbers and the capture does the byte ordering. A value that fits the
// entry's 4-byte field gives four expected bytes, padded with zeros behind it; an out-of-line one
// lists exactly the bytes appended to the data. A LONG of count 0 counts as out of line with no
// bytes.
struct PlacementCase {
    const char* name;
    uint16_t type;
    uint32_t count;
    std::vector<uint32_t> words;
    bool inField;
    std::vector<uint8_t> littleBytes;  // the field, or the out-of-line bytes, in "II"
};

TEST(ThumbnailCapture, ValuePlacement) {
    const PlacementCase cases[] = {
        {"SHORT, count 1", 3, 1, {0x1234}, true, {0x34, 0x12, 0, 0}},
        {"SHORT, count 2", 3, 2, {0x1234, 0x5678}, true, {0x34, 0x12, 0x78, 0x56}},
        {"SHORT, count 3", 3, 3, {1, 2, 3}, false, {1, 0, 2, 0, 3, 0}},
        {"LONG, count 1", 4, 1, {0x01020304}, true, {4, 3, 2, 1}},
        {"SLONG, count 1", 9, 1, {0xFFFFFFFE}, true, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"LONG, count 2", 4, 2, {5, 6}, false, {5, 0, 0, 0, 6, 0, 0, 0}},
        {"LONG, count 0", 4, 0, {}, false, {}},
        {"RATIONAL, count 1", 5, 1, {72, 1}, false, {72, 0, 0, 0, 1, 0, 0, 0}},
        {"SRATIONAL, count 1", 10, 1, {0xFFFFFFFF, 3}, false, {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}},
    };
    for (const PlacementCase& c : cases) {
        for (ByteOrder order : kOrders) {
            SCOPED_TRACE(std::string(c.name) + (order == ByteOrder::kBig ? ", MM" : ", II"));
            Capture capture;
            BeginThumbnailCapture(*capture, true, order, 2);
            // Types 5 and 10 are rationals, whose values are a numerator and a denominator, so
            // they need the pair shape; the other types in the table take one word a value.
            const auto shape =
                (c.type == 5 || c.type == 10) ? ValueArray::Shape::kPairs : ValueArray::Shape::kWords;
            const ValueArray values = Words(shape, c.count, c.words);
            // An entry with a count of 0 is passed without values and is still written. That
            // differs from a nonzero count without values, which is skipped.
            ASSERT_EQ(CaptureThumbnailEntry(*capture, 0x0200, c.type, c.count, c.count ? &values : nullptr),
                      0);
            EXPECT_EQ(capture->entriesWritten, 1);
            // The first entry starts at byte 10, behind the 8-byte TIFF header and the 2-byte
            // entry count, and takes 12 bytes, so the next one goes to 22.
            EXPECT_EQ(capture->nextEntryPosition, 22);
            const uint8_t* area = capture->tiffArea.data();
            // Within an entry the tag is at byte 0, the type at 2, the count at 4 and the value
            // field at 8, which puts them at 10, 12, 14 and 18 of the area.
            EXPECT_EQ(At16(order, area + 10), 0x0200);
            EXPECT_EQ(At16(order, area + 12), c.type);
            EXPECT_EQ(At32(order, area + 14), c.count);
            // In "MM" every 2- or 4-byte element is reversed.
            std::vector<uint8_t> expected = c.littleBytes;
            if (order == ByteOrder::kBig) {
                // Rationals are reversed in halves of 4 bytes, not as 8: 72/1 becomes 0 0 0 72, 0
                // 0 0 1. A single SHORT 34 12 0 0 becomes 12 34 0 0, so it stays at the front of
                // its field in both orders.
                const int width = c.type == 3 ? 2 : 4;
                for (size_t i = 0; i + width <= expected.size(); i += width)
                    std::reverse(expected.begin() + i, expected.begin() + i + width);
            }
            // The 14 is the header (8), the entry count (2) and the link to the next directory
            // (4). Room is kept for both announced entries although one is captured, so data
            // starts at 38.
            const int32_t dataStart = 14 + 12 * 2;
            if (c.inField) {
                EXPECT_EQ(std::vector<uint8_t>(area + 18, area + 22), expected);
                EXPECT_EQ(capture->dataEnd, dataStart);
            } else {
                // An out-of-line field holds the distance from the start of the area to its bytes.
                // For a count of 0 that is still 38, with nothing appended and the data end
                // unmoved.
                EXPECT_EQ(At32(order, area + 18), uint32_t(dataStart));
                EXPECT_EQ(std::vector<uint8_t>(area + dataStart, area + dataStart + expected.size()),
                          expected);
                EXPECT_EQ(capture->dataEnd, dataStart + int32_t(expected.size()));
            }
        }
    }
}

// Skipping is no failure: the result stays 0 and the entry leaves no trace in the directory or in
// the offsets list, even for tag 273, which would otherwise fill that list.
TEST(ThumbnailCapture, SkippedEntries) {
    Capture capture;
    BeginThumbnailCapture(*capture, true, ByteOrder::kLittle, 8);
    const ValueArray one = Words(ValueArray::Shape::kWords, 1, {1});
    ValueArray text;
    text.Reset(ValueArray::Shape::kBytes, 3);
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 254, 4, 1, &one), 0);      // NewSubfileType
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 255, 3, 1, &one), 0);      // SubfileType
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 270, 2, 3, &text), 0);     // ASCII
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 300, 1, 3, &text), 0);     // BYTE
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 301, 11, 1, nullptr), 0);  // FLOAT
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 273, 4, 5, nullptr), 0);   // values not read
    EXPECT_EQ(capture->entriesWritten, 0);
    EXPECT_TRUE(capture->offsets.empty());
    // A subfile type as RATIONAL is not a subfile type: it is taken over.
    const ValueArray rational = Words(ValueArray::Shape::kPairs, 1, {1, 1});
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 254, 5, 1, &rational), 0);
    EXPECT_EQ(capture->entriesWritten, 1);
}

TEST(ThumbnailCapture, WhatIsCapturedByTag) {
    Capture capture;
    BeginThumbnailCapture(*capture, true, ByteOrder::kLittle, 8);
    const ValueArray six = Words(ValueArray::Shape::kWords, 1, {6});
    const ValueArray planar = Words(ValueArray::Shape::kWords, 1, {1});
    CaptureThumbnailEntry(*capture, 259, 3, 1, &six);
    EXPECT_EQ(capture->compression, 6u);
    CaptureThumbnailEntry(*capture, 284, 3, 1, &planar);
    // Both tags feed the same member, so the later entry wins, whichever of the two it is.
    EXPECT_EQ(capture->compression, 1u) << "PlanarConfiguration replaces Compression";

    // Offsets as SHORT, three values out of line: their place is the data end
    // before they were appended.
    const int32_t before = capture->dataEnd;
    const ValueArray offsets = Words(ValueArray::Shape::kWords, 3, {100, 200, 300});
    CaptureThumbnailEntry(*capture, 273, 3, 3, &offsets);
    // The first two entries fit their fields, so the data end is still 14 + 12 x 8 = 110 and the
    // three SHORTs are placed there. Type and position describe the written copy of the offsets,
    // and have to change together with the list.
    EXPECT_EQ(capture->offsets, (std::vector<uint32_t>{100, 200, 300}));
    EXPECT_EQ(capture->offsetsType, 3);
    EXPECT_EQ(capture->offsetsPosition, before);

    // A later JPEGInterchangeFormat replaces them; in the field, its place
    // is the entry's byte 8.
    const int32_t entry = capture->nextEntryPosition;
    const ValueArray jpeg = Words(ValueArray::Shape::kWords, 1, {500});
    CaptureThumbnailEntry(*capture, 513, 4, 1, &jpeg);
    EXPECT_EQ(capture->offsets, (std::vector<uint32_t>{500}));
    EXPECT_EQ(capture->offsetsType, 4);
    // Three entries came before, so this one starts at 10 + 3 x 12 = 46 and its offset sits at 54.
    EXPECT_EQ(capture->offsetsPosition, entry + 8);

    const ValueArray lengths = Words(ValueArray::Shape::kWords, 2, {10, 20});
    CaptureThumbnailEntry(*capture, 279, 4, 2, &lengths);
    EXPECT_EQ(capture->lengths, (std::vector<uint32_t>{10, 20}));
    const ValueArray length = Words(ValueArray::Shape::kWords, 1, {400});
    CaptureThumbnailEntry(*capture, 514, 4, 1, &length);
    // Tag 514 replaces the strip lengths of tag 279 instead of adding to them, just as 513
    // replaced the strip offsets.
    EXPECT_EQ(capture->lengths, (std::vector<uint32_t>{400}));
    EXPECT_TRUE(ReadyToFinish(*capture));

    // A count of 0 has no values: the list becomes empty.
    CaptureThumbnailEntry(*capture, 514, 4, 0, nullptr);
    EXPECT_TRUE(capture->lengths.empty());
    // Offsets and compression are still set here; losing the lengths is enough to make the capture
    // unfit to finish.
    EXPECT_FALSE(ReadyToFinish(*capture));
}

TEST(ThumbnailCapture, ListsHoldOnlyTheValuesRead) {
    // A count of a million offsets of which the file delivered three: the
    // list holds three, not a million zeros.
    Capture capture;
    BeginThumbnailCapture(*capture, true, ByteOrder::kLittle, 1);
    const ValueArray offsets = Words(ValueArray::Shape::kWords, 1000000, {1, 2, 3});
    EXPECT_EQ(CaptureThumbnailEntry(*capture, 273, 4, 1000000, &offsets), 0);
    // The list is filled even though the entry itself finds no room, so an overflowed area does
    // not cost the offsets.
    EXPECT_EQ(capture->offsets.size(), 3u);
    EXPECT_TRUE(capture->areaOverflow) << "4 MB of values do not fit the area";
}

TEST(ThumbnailCapture, RendererChangesAreTakenOver) {
    // The renderer runs first and turns zero denominators into 1, also those
    // of rationals whose bytes were never read.
    for (ByteOrder order : kOrders) {
        Capture capture;
        BeginThumbnailCapture(*capture, true, order, 1);
        // The count says two rationals but a single pair is stored, 72/0; the second stands for
        // values the file did not deliver.
        ValueArray values = Words(ValueArray::Shape::kPairs, 2, {72, 0});
        values.NormaliseDenominators();
        ASSERT_EQ(CaptureThumbnailEntry(*capture, 282, 5, 2, &values), 0);
        // With one announced entry the data starts at 14 + 12 = 26. The two rationals follow as
        // 72/1 and 0/1, 16 bytes in all.
        const uint8_t* data = capture->tiffArea.data() + 26;
        EXPECT_EQ(At32(order, data), 72u);
        EXPECT_EQ(At32(order, data + 4), 1u);
        EXPECT_EQ(At32(order, data + 8), 0u);
        EXPECT_EQ(At32(order, data + 12), 1u);
    }
}

// A case that does not fit expects the overflow flag and an untouched area, whether the room ran
// out when the capture began or at the entry under test.
struct RoomCase {
    const char* name;
    uint16_t entryCount;  // of the source directory
    int prior;            // SHORT count-1 entries written first
    uint16_t type;
    uint32_t count;
    bool fits;
};

TEST(ThumbnailCapture, NothingIsWrittenOutsideTheArea) {
    // 5460 entries leave 65536 - (14 + 12 x 5460) = 2 bytes for values.
    const RoomCase cases[] = {
        {"one SHORT value sits in the field", 5460, 0, 3, 1, true},
        {"three SHORT values need 6 of 2 bytes", 5460, 0, 3, 3, false},
        {"a RATIONAL needs 8 of 2 bytes", 5460, 0, 5, 1, false},
        {"a count of 0 needs none", 5460, 0, 4, 0, true},
        {"5461 entries leave no room at all", 5461, 0, 3, 1, false},
        {"65535 entries", 65535, 0, 3, 1, false},
        {"exactly filling the area", 5459, 0, 5, 1, true},  // 14 + 65508 + 8 = 65530
        {"one more entry than the directory said", 1, 1, 3, 1, false},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        Capture capture;
        BeginThumbnailCapture(*capture, true, ByteOrder::kLittle, c.entryCount);
        const ValueArray one = Words(ValueArray::Shape::kWords, 1, {1});
        // Uses up announced slots. With one slot and one prior entry, the next entry would cover
        // bytes 22 to 33, running over the directory link at 22 and the data from 26, so it must
        // be refused although the area is nearly empty.
        for (int i = 0; i < c.prior; ++i) CaptureThumbnailEntry(*capture, 0x0300, 3, 1, &one);
        // The copy is taken after the prior entries, so the comparisons below show the effect of
        // the last entry alone.
        const ThumbnailCapture before = *capture;
        const auto shape = c.type == 5 ? ValueArray::Shape::kPairs : ValueArray::Shape::kWords;
        // Two words a value are enough for pairs; for the word shape half of them are surplus. A
        // count of 0 gives none, and a null pointer is passed below.
        const ValueArray values = Words(shape, c.count, std::vector<uint32_t>(c.count * 2, 7));
        // Lack of room is reported by the flag, not by the result, which stays 0 as for an entry
        // that was taken.
        EXPECT_EQ(CaptureThumbnailEntry(*capture, 0x0301, c.type, c.count, c.count ? &values : nullptr), 0);
        EXPECT_EQ(capture->areaOverflow, !c.fits);
        if (!c.fits) {
            EXPECT_EQ(capture->tiffArea, before.tiffArea) << "not a byte written";
            EXPECT_EQ(capture->entriesWritten, before.entriesWritten);
            EXPECT_EQ(capture->dataEnd, before.dataEnd);
        } else {
            EXPECT_LE(capture->dataEnd, kTiffAreaSize);
        }
    }
}

TEST(FinishThumbnail, OverflowedAreaGivesNoTiffButTheStreamStillComes) {
    // The area is only needed for a rebuilt TIFF.
    Capture capture;
    // 6000 entries would need 14 + 72000 bytes, more than the area has, so the flag is already set
    // before an entry arrives.
    BeginThumbnailCapture(*capture, true, ByteOrder::kLittle, 6000);
    EXPECT_TRUE(capture->areaOverflow);
    // The fields are set directly, since the test needs a complete description of a strip image
    // but no written entries.
    capture->compression = 1;
    capture->offsets = {0};
    capture->lengths = {4};
    SourceFile file;
    const std::string path =
        vkbtest::WriteTempFile("finish-overflow.bin", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    ASSERT_TRUE(file.Open(path));
    EntryStore store;
    // Compression 1 calls for a rebuilt TIFF, which needs the area. The missing thumbnail is not
    // an error: the result is 0 and the store stays empty.
    EXPECT_EQ(FinishThumbnail(*capture, file, 0, store), 0);
    EXPECT_EQ(store.ThumbnailSize(), 0);
    EXPECT_FALSE(capture->active) << "consumed";

    // Finishing consumed the capture, so it has to be begun again before it can be finished a
    // second time.
    BeginThumbnailCapture(*capture, true, ByteOrder::kLittle, 6000);
    capture->compression = 6;
    capture->offsets = {2};
    capture->lengths = {4};
    EXPECT_EQ(FinishThumbnail(*capture, file, 2, store), 0);
    EXPECT_EQ(store.thumbnailKind, 6u);
    // The stream is copied from the file as it stands, whatever the area holds. Offset 2 and
    // length 4 give bytes 2 to 5 of the file; the 2 passed as an argument is not added to the
    // offset.
    EXPECT_EQ(store.thumbnailBytes, (std::vector<uint8_t>{'2', '3', '4', '5'}));
}

}  // namespace
// The least bytes the declared pixels take, by the directory's fields and
// their defaults, without overflow.
TEST(DeclaredImageBytes, FollowsTheFieldsAndTheirDefaults) {
    // The product is taken in bits and then divided by 8. Samples and bits of 0 count as 1, so
    // 4096 x 4096 gives 16777216 / 8 = 2097152, while a width or height of 0 gives 0. Seven by
    // three bits are 21, which is 2 whole bytes. In the last case the bytes alone would fit 64
    // bits, but the bits do not, and the result saturates.
    struct Case {
        uint32_t width, height, samples, bits;
        uint64_t bytes;
    } const cases[] = {
        {0, 0, 0, 0, 0},                                               // nothing said
        {4096, 0, 3, 8, 0},                                            // no height
        {0, 4096, 3, 8, 0},                                            // no width
        {4096, 4096, 3, 8, 50331648},                                  // RGB
        {4096, 4096, 0, 0, 2097152},                                   // one sample of one bit
        {7, 3, 1, 1, 2},                                               // bits rounded down
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, UINT64_MAX},  // saturates
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 8, UINT64_MAX},                    // its bits pass 2^64: held by no file
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps fields of the previous one out of the sum; no capture
        // needs to be begun, as the four fields set here are the input.
        vkb::ThumbnailCapture capture;
        capture.width = c.width;
        capture.height = c.height;
        capture.samples = c.samples;
        capture.bits = c.bits;
        EXPECT_EQ(vkb::DeclaredImageBytes(capture), c.bytes) << c.width << " x " << c.height;
    }
}

}  // namespace vkb

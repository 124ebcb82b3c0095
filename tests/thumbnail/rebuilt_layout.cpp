/*
 * Reads the directory of a TIFF block at offset 8 and compares the block with the layout it should
 * have. CheckRebuiltLayout takes the entries from RebuiltEntries, adds up their out-of-line values
 * in directory order to find where the strips begin, and follows the StripOffsets values from
 * there. Mismatches are recorded as non-fatal failures, so one call can report several.
 */
#include "rebuilt_layout.h"

#include <gtest/gtest.h>

#include "strip_files.h"
#include "thumbnail_support.h"

namespace vkbtest {

namespace {

// A result of 0 marks a type that must not appear in a rebuilt directory; the layout check reports
// it.
uint32_t ElementSize(uint16_t type) {
    switch (type) {
        case 3:
            return 2;
        case 4:
        case 9:
            return 4;
        case 5:
        case 10:
            return 8;
        default:
            return 0;
    }
}

bool InField(const RebuiltEntry& e) {
    return (e.type == 3 && (e.count == 1 || e.count == 2)) || ((e.type == 4 || e.type == 9) && e.count == 1);
}

}  // namespace

std::vector<RebuiltEntry> RebuiltEntries(Order order, const Bytes& tiff) {
    std::vector<RebuiltEntry> entries;
    const uint16_t n = Get16(order, tiff, 8);
    for (size_t i = 0; i < n; ++i) {
        // The entries follow 8 bytes of header and the 2-byte count, 12 bytes each.
        const size_t at = 10 + 12 * i;
        entries.push_back({Get16(order, tiff, at), Get16(order, tiff, at + 2), Get32(order, tiff, at + 4),
                           Get32(order, tiff, at + 8), at});
    }
    return entries;
}

size_t ValuePosition(Order, const RebuiltEntry& entry) {
    // The field follows tag, type and count, which take 2 + 2 + 4 bytes.
    return InField(entry) ? entry.position + 8 : entry.field;
}

size_t CheckRebuiltLayout(Order order, const Bytes& tiff, int sourceEntries,
                          const std::vector<uint32_t>& stripLengths, const Bytes& strips) {
    const uint8_t mark = order == Order::kBig ? 'M' : 'I';
    EXPECT_EQ(tiff.at(0), mark);
    EXPECT_EQ(tiff.at(1), mark);
    EXPECT_EQ(Get16(order, tiff, 2), 42);
    EXPECT_EQ(Get32(order, tiff, 4), 8u);

    const auto entries = RebuiltEntries(order, tiff);
    const size_t w = entries.size();
    EXPECT_LE(w, size_t(sourceEntries));
    EXPECT_EQ(Get32(order, tiff, 10 + 12 * w), 0u) << "no further directory";
    for (size_t i = 14 + 12 * w; i < 14 + 12 * size_t(sourceEntries); ++i)
        EXPECT_EQ(tiff.at(i), 0) << "room of a dropped entry, byte " << i;

    size_t dataEnd = 14 + 12 * size_t(sourceEntries);
    const RebuiltEntry* offsets = nullptr;
    for (const RebuiltEntry& e : entries) {
        EXPECT_NE(ElementSize(e.type), 0u) << "tag " << e.tag << " has a type that is dropped";
        EXPECT_FALSE(e.tag == 254 || e.tag == 255) << "subfile types are dropped";
        if (e.tag == kStripOffsets) offsets = &e;
        if (InField(e)) continue;
        // Compared before the sum moves on: each value block must start exactly where the one
        // before it ended.
        EXPECT_EQ(e.field, dataEnd) << "out-of-line values of tag " << e.tag << " follow on";
        EXPECT_EQ(e.field % 2, 0u);
        dataEnd += size_t(e.count) * ElementSize(e.type);
    }
    EXPECT_EQ(tiff.size(), dataEnd + strips.size()) << "values, then the strips";
    if (offsets == nullptr) {
        ADD_FAILURE() << "no StripOffsets entry";
        return dataEnd;
    }
    const size_t first = ValuePosition(order, *offsets);
    size_t p = dataEnd;
    for (size_t j = 0; j < offsets->count; ++j) {
        const uint32_t value =
            offsets->type == 3 ? Get16(order, tiff, first + 2 * j) : Get32(order, tiff, first + 4 * j);
        EXPECT_EQ(value, p) << "strip " << j;
        // An offset without a length leaves the position alone, so it must name the end of the
        // strips.
        if (j < stripLengths.size()) p += stripLengths[j];
    }
    // The size mismatch above doesn't stop the function, and comparing a shorter block would read
    // past its end.
    if (tiff.size() == dataEnd + strips.size()) {
        EXPECT_TRUE(std::equal(strips.begin(), strips.end(), tiff.begin() + dataEnd)) << "strip bytes";
    }
    return dataEnd;
}

}  // namespace vkbtest

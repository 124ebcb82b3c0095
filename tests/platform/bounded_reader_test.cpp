// The bounded reader: numbers in the order fixed at construction, and reads
// that never reach past the bytes, whatever counts and offsets they are given.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/bounded_reader.h"
#include "platform/endian.h"

namespace vkb {
namespace {

// Seven bytes hold one 16-bit and one 32-bit number with a single byte over, and are one short of
// a 64-bit number, so each width has a place where it just fails to fit.
constexpr std::array<uint8_t, 7> kBytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
constexpr uint64_t kHuge = std::numeric_limits<uint64_t>::max();

TEST(BoundedReader, CursorReadsNumbersInItsOrderAndStopsAtTheEnd) {
    struct Case {
        Endian endian;
        uint16_t first16;
        uint32_t then32;
    };
    // After the 16-bit read the cursor stands at 2, so the 32-bit read takes 56 78 9A BC: low byte
    // first that is 0xBC9A7856, high byte first 0x56789ABC.
    for (const Case& c :
         {Case{Endian::kLittle, 0x3412, 0xBC9A7856}, Case{Endian::kBig, 0x1234, 0x56789ABC}}) {
        BoundedReader reader(kBytes, c.endian);
        EXPECT_EQ(reader.ReadU16(), c.first16);
        EXPECT_EQ(reader.ReadU32(), c.then32);
        EXPECT_EQ(reader.position(), 6u);
        EXPECT_EQ(reader.remaining(), 1u);
        // One byte left: a wider read fails and leaves the cursor where it was.
        EXPECT_EQ(reader.ReadU16(), std::nullopt);
        EXPECT_EQ(reader.ReadU32(), std::nullopt);
        EXPECT_EQ(reader.position(), 6u);
        const auto last = reader.Read(1);
        ASSERT_TRUE(last);
        EXPECT_EQ((*last)[0], 0xDE);
        EXPECT_EQ(reader.remaining(), 0u);
        EXPECT_TRUE(reader.Read(0)) << "an empty read fits at the end";
        EXPECT_EQ(reader.Read(1), std::nullopt);
    }
}

TEST(BoundedReader, CountsThatWouldWrapAreRefused) {
    BoundedReader reader(kBytes);
    ASSERT_TRUE(reader.Read(3));
    // With the cursor at 3, a bounds check that adds would be fooled: 3 plus the largest size_t
    // wraps to 2, and 3 plus one less wraps to 1, both below 7. The count of 5 wraps nothing and
    // is simply one byte too many, since only 4 remain.
    EXPECT_EQ(reader.Read(std::numeric_limits<size_t>::max()), std::nullopt);
    EXPECT_EQ(reader.Read(std::numeric_limits<size_t>::max() - 1), std::nullopt);
    EXPECT_EQ(reader.Read(5), std::nullopt);
    EXPECT_EQ(reader.position(), 3u);
    // The refused reads did not move the cursor, so these four bytes are exactly the rest, 78 9A
    // BC DE, and the next read of one byte has nothing left.
    const auto fixed = reader.ReadFixed<4>();
    ASSERT_TRUE(fixed);
    EXPECT_EQ((*fixed)[3], 0xDE);
    EXPECT_EQ(reader.ReadFixed<1>(), std::nullopt);
}

TEST(BoundedReader, OffsetReadsCheckEveryPlaceAndLeaveTheCursor) {
    const BoundedReader reader(kBytes, Endian::kBig);
    struct Case {
        uint64_t offset;
        std::optional<uint32_t> value;
    };
    // Offset 3 is the last that fits, as 3 + 4 = 7. The two huge offsets would wrap to 3 and 1 if
    // the width were added to them in 64 bits, so they must be refused without such a sum.
    const Case cases[] = {
        {0, 0x12345678},   {3, 0x789ABCDE},       {4, std::nullopt},         {7, std::nullopt},
        {8, std::nullopt}, {kHuge, std::nullopt}, {kHuge - 2, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(reader.U32At(c.offset), c.value) << c.offset;
    EXPECT_EQ(reader.U16At(5), 0xBCDE);
    EXPECT_EQ(reader.U16At(6), std::nullopt);
    EXPECT_EQ(reader.U64At(0), std::nullopt) << "seven bytes hold no 64-bit number";
    EXPECT_EQ(reader.position(), 0u);

    // An empty range may begin at the end, but not behind it. In the last two calls offset and
    // length would add up to 0 after wrapping, whichever of them is the huge one.
    EXPECT_TRUE(reader.Holds(7, 0));
    EXPECT_FALSE(reader.Holds(8, 0));
    EXPECT_FALSE(reader.Holds(1, kHuge));
    EXPECT_FALSE(reader.Holds(kHuge, 1));
    const auto middle = reader.BytesAt(2, 3);
    ASSERT_TRUE(middle);
    EXPECT_EQ(std::vector<uint8_t>(middle->begin(), middle->end()), (std::vector<uint8_t>{0x56, 0x78, 0x9A}));
    EXPECT_EQ(reader.BytesAt(5, 3), std::nullopt);
}

TEST(BoundedReader, AnEmptyReaderReadsNothing) {
    BoundedReader reader;
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(reader.ReadU16(), std::nullopt);
    EXPECT_EQ(reader.U16At(0), std::nullopt);
    EXPECT_EQ(reader.BytesAt(0, 1), std::nullopt);
}

TEST(Endian, EncodeWritesWhatDecodeReadsInBothOrders) {
    struct Case {
        Endian endian;
        std::array<uint8_t, 4> bytes;
    };
    for (const Case& c :
         {Case{Endian::kLittle, {0x78, 0x56, 0x34, 0x12}}, Case{Endian::kBig, {0x12, 0x34, 0x56, 0x78}}}) {
        std::array<uint8_t, 4> out{};
        Encode<uint32_t>(0x12345678, out, c.endian);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(Decode<uint32_t>(c.bytes, c.endian), 0x12345678u);
        std::array<uint8_t, 2> pair{};
        Encode<uint16_t>(0xA1B2, pair, c.endian);
        EXPECT_EQ(Decode<uint16_t>(pair, c.endian), 0xA1B2);
        // The round trip alone would also pass if both functions mixed up the orders in the same
        // way, so the first byte is checked by itself.
        EXPECT_EQ(pair[0], c.endian == Endian::kBig ? 0xA1 : 0xB2);
    }
}

}  // namespace
}  // namespace vkb

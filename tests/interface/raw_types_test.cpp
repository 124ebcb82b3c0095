// Raw-mode copies of SBYTE, SSHORT, FLOAT and DOUBLE entries carry their
// value bytes as stored: type size x count, cut at the caller's limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

struct RawCopy {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(VKB_RAW_VALUE_OFFSET + 65536, 0xAB);
    const uint8_t* value() const { return bytes.data() + VKB_RAW_VALUE_OFFSET; }
};

// Every entry of the opened file, copied in raw mode with `limit` bytes.
std::vector<RawCopy> RawCopies(const Bytes& image, int32_t limit) {
    const std::string path = WriteTempFile("raw_types.tif", image);
    const std::u16string wide(path.begin(), path.end());
    const int32_t n = vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str()));
    EnumerationRequest limits{0, 0, limit};
    EXPECT_EQ(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits), n);
    std::vector<RawCopy> copies(static_cast<size_t>(n > 0 ? n : 0));
    for (RawCopy& copy : copies) EXPECT_GE(vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, copy.bytes.data()), 0);
    return copies;
}

TEST(RawTypes, CopiesCarryTypeSizeTimesCountBytesInBothOrders) {
    for (const Order order : {Order::kLittle, Order::kBig}) {
        SCOPED_TRACE(order == Order::kBig ? "MM" : "II");
        const bool big = order == Order::kBig;
        TiffBuilder tiff(order);
        tiff.Ifd0()
            .SByte(0xC100, {-5, 5})
            .SShort(0xC101, {-2})
            .SShort(0xC102, {1, 2, 3})
            .Float(0xC103, {1.0f})
            .Double(0xC104, {1.5});
        const struct {
            const char* what;
            Bytes stored;  // the value bytes as the file holds them
        } expected[] = {
            {"SBYTE x 2", {0xFB, 0x05}},
            {"SSHORT x 1", big ? Bytes{0xFF, 0xFE} : Bytes{0xFE, 0xFF}},
            {"SSHORT x 3", big ? Bytes{0, 1, 0, 2, 0, 3} : Bytes{1, 0, 2, 0, 3, 0}},
            {"FLOAT x 1", big ? Bytes{0x3F, 0x80, 0, 0} : Bytes{0, 0, 0x80, 0x3F}},
            {"DOUBLE x 1", big ? Bytes{0x3F, 0xF8, 0, 0, 0, 0, 0, 0} : Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        };
        const auto copies = RawCopies(tiff.Build(), 65536);
        ASSERT_EQ(copies.size(), std::size(expected));
        for (size_t i = 0; i < copies.size(); ++i) {
            const Bytes& stored = expected[i].stored;
            EXPECT_EQ(Bytes(copies[i].value(), copies[i].value() + stored.size()), stored)
                << expected[i].what;
            EXPECT_EQ(copies[i].value()[stored.size()], 0xAB)
                << expected[i].what << ": nothing past size x count";
        }
    }
}

TEST(RawTypes, CopiesAreCutAtTheLimitAndPaddedWhereTheFileEnds) {
    TiffBuilder tiff;
    tiff.Ifd0().Double(0xC100, {1.5, 2.5});
    Bytes image = tiff.Build();
    // Claim four DOUBLEs: 32 bytes, of which the file holds 16.
    image[8 + 2 + 4] = 4;
    const auto whole = RawCopies(image, 65536);
    ASSERT_EQ(whole.size(), 1u);
    for (int i = 16; i < 32; ++i) EXPECT_EQ(whole[0].value()[i], 0) << i;
    EXPECT_EQ(whole[0].value()[32], 0xAB);

    const auto cut = RawCopies(image, 5);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].value()[4], 0);  // the fifth byte of 1.5
    EXPECT_EQ(cut[0].value()[5], 0xAB);
}

TEST(RawTypes, AShortValueTheFileCutsIsPaddedToo) {
    // Two DOUBLEs, 16 bytes, at the end of the file, of which it keeps 12.
    TiffBuilder tiff;
    tiff.Ifd0().Double(0xC100, {1.5, 2.5});
    Bytes image = tiff.Build();
    image.resize(image.size() - 4);
    const auto copies = RawCopies(image, 65536);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].value()[6], 0xF8);  // 1.5 whole, little-endian
    EXPECT_EQ(copies[0].value()[7], 0x3F);
    for (int i = 12; i < 16; ++i) EXPECT_EQ(copies[0].value()[i], 0) << i;
    EXPECT_EQ(copies[0].value()[16], 0xAB);
}

}  // namespace
}  // namespace vkbtest

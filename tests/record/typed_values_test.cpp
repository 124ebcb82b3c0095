// Values decoded from raw bytes: each type in both byte orders, signed
// where signed, rationals with zero denominators, reals that JSON cannot
// write, values cut short, and what is written for each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "record/typed_values.h"

namespace {

using vkb::ByteOrder;

// A value whose delivered bytes are `bytes`, all of them stored (the
// vector lives as long as the value: Row keeps them).
struct Row {
    Row(ByteOrder order, uint16_t type, uint32_t count, std::vector<uint8_t> stored)
        : bytes(std::move(stored)) {
        value.order = order;
        value.type = type;
        value.count = count;
        value.stored = bytes;
        value.size = bytes.size();
    }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
    operator const vkb::RawValue&() const { return value; }
    std::vector<uint8_t> bytes;
    vkb::RawValue value;
};

// The values as JSON writes them, separated by commas.
std::string Written(const vkb::RawValue& row) {
    std::string out;
    for (size_t i = 0; i < vkb::NumberCount(row); ++i) {
        if (i > 0) out += ',';
        vkb::AppendNumber(out, vkb::NumberAt(row, i));
    }
    return out;
}

TEST(TypedValues, EachNumericTypeInEitherByteOrder) {
    constexpr auto kII = ByteOrder::kLittle;
    constexpr auto kMM = ByteOrder::kBig;
    struct Case {
        const char* what;
        Row row;
        const char* written;
    } cases[] = {
        {"SHORT II", Row(kII, 3, 2, {0x01, 0x00, 0xFF, 0xFF}), "1,65535"},
        {"SHORT MM", Row(kMM, 3, 2, {0x00, 0x01, 0xFF, 0xFE}), "1,65534"},
        {"LONG", Row(kMM, 4, 1, {0xFF, 0xFF, 0xFF, 0xFF}), "4294967295"},
        {"SBYTE", Row(kII, 6, 3, {0x7F, 0x80, 0xFF}), "127,-128,-1"},
        {"SSHORT II", Row(kII, 8, 2, {0x00, 0x80, 0xFE, 0xFF}), "-32768,-2"},
        {"SSHORT MM", Row(kMM, 8, 1, {0x7F, 0xFF}), "32767"},
        {"SLONG", Row(kMM, 9, 2, {0x80, 0, 0, 0, 0, 0, 0, 5}), "-2147483648,5"},
        {"RATIONAL", Row(kII, 5, 2, {1, 0, 0, 0, 160, 0, 0, 0, 72, 0, 0, 0, 1, 0, 0, 0}), "0.00625,72"},
        {"RATIONAL /0", Row(kMM, 5, 2, {0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "null,null"},
        {"RATIONAL max", Row(kMM, 5, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}), "4294967295"},
        {"SRATIONAL",
         Row(kMM, 10, 2, {0xFF, 0xFF, 0xFF, 0xFD, 0, 0, 0, 2, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFC}),
         "-1.5,-0.25"},
        {"SRATIONAL /0", Row(kII, 10, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), "null"},
        {"FLOAT", Row(kMM, 11, 2, {0x3D, 0xCC, 0xCC, 0xCD, 0xC0, 0x20, 0, 0}), "0.1,-2.5"},
        {"FLOAT II", Row(kII, 11, 1, {0xCD, 0xCC, 0xCC, 0x3D}), "0.1"},
        {"FLOAT NaN, inf", Row(kMM, 11, 2, {0x7F, 0xC0, 0, 0, 0xFF, 0x80, 0, 0}), "null,null"},
        {"DOUBLE", Row(kII, 12, 1, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}), "0.1"},
        {"DOUBLE MM", Row(kMM, 12, 1, {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}), "3.141592653589793"},
        {"DOUBLE inf", Row(kMM, 12, 1, {0x7F, 0xF0, 0, 0, 0, 0, 0, 0}), "null"},
        // Whole reals are integers: the shortest form would say 1e+05.
        {"DOUBLE whole", Row(kMM, 12, 1, {0x40, 0xF8, 0x6A, 0, 0, 0, 0, 0}), "100000"},
        // Fewer bytes than the count asks for: only whole elements.
        {"LONG cut", Row(kII, 4, 3, {1, 0, 0, 0, 2, 0, 0}), "1"},
        {"count 0", Row(kII, 3, 0, {}), ""},
        // Non-numeric types have no numbers.
        {"BYTE", Row(kII, 1, 2, {1, 2}), ""},
        {"UNDEFINED", Row(kII, 7, 2, {1, 2}), ""},
        {"ASCII", Row(kII, 2, 2, {'a', 0}), ""},
        {"type 13", Row(kII, 13, 1, {1, 2, 3, 4}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Written(c.row), c.written) << c.what;
}

TEST(TypedValues, NumbersKeepTheirForm) {
    const Row slong(ByteOrder::kBig, 9, 1, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(vkb::NumberAt(slong, 0).form, vkb::Number::Form::kInteger);
    EXPECT_EQ(vkb::NumberAt(slong, 0).integer, -1);
    const Row rational(ByteOrder::kBig, 5, 1, {0, 0, 0, 1, 0, 0, 0, 3});
    double real = 0;
    ASSERT_TRUE(vkb::NumberAt(rational, 0).Real(real));
    EXPECT_DOUBLE_EQ(real, 1.0 / 3.0);
    const Row zero(ByteOrder::kBig, 5, 1, {0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_FALSE(vkb::NumberAt(zero, 0).Real(real));
}

TEST(TypedValues, AsciiEndsAtItsFirstNul) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t count;
        const char* text;
    } cases[] = {
        {{'C', 'a', 'n', 'o', 'n', 0}, 6, "Canon"},
        {{'K', 'o', 'd', 'a', 'k'}, 5, "Kodak"},  // no terminating zero at all
        {{'a', 0, 'b', 0}, 4, "a"},
        {{0}, 1, ""},
        {{'a', 'b', 'c'}, 2, "ab"},  // the count bounds the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(vkb::AsciiText(Row(ByteOrder::kLittle, 2, c.count, c.bytes)), c.text);
}

// A value the file cuts short is delivered padded with zeros up to its
// type's size times its count: the numbers read the zeros, a text ends
// where the stored bytes end.
TEST(TypedValues, BytesPastTheStoredOnesReadAsZeros) {
    const std::vector<uint8_t> longBytes = {0x01, 0x02};
    vkb::RawValue cut{ByteOrder::kLittle, 4, 2, longBytes, 8};
    EXPECT_EQ(Written(cut), "513,0");
    const std::vector<uint8_t> text = {'a', 'b'};
    vkb::RawValue ascii{ByteOrder::kLittle, 2, 5, text, 5};
    EXPECT_EQ(vkb::AsciiText(ascii), "ab");
}

TEST(TypedValues, DeliveredBytesAreTheTypesSizeTimesTheCount) {
    EXPECT_EQ(vkb::ValueBytes(6, 3, 65536), 3u);    // SBYTE
    EXPECT_EQ(vkb::ValueBytes(8, 3, 65536), 6u);    // SSHORT
    EXPECT_EQ(vkb::ValueBytes(11, 3, 65536), 12u);  // FLOAT
    EXPECT_EQ(vkb::ValueBytes(12, 3, 65536), 24u);  // DOUBLE
    EXPECT_EQ(vkb::ValueBytes(5, 0xFFFFFFFF, 65536), 65536u);
    EXPECT_EQ(vkb::ValueBytes(13, 5, 65536), 0u);
    EXPECT_EQ(vkb::ValueBytes(0, 5, 65536), 0u);
}

TEST(TypedValues, IntegersAreWrittenInDecimal) {
    const int64_t values[] = {
        0, 7, 10, 99, 100, 12345, 99999999, 100000000, -1, -2147483648LL, 4294967295LL, INT64_MAX, INT64_MIN};
    for (const int64_t v : values) {
        char out[32];
        const char* end = vkb::WriteInteger(out, v);
        EXPECT_EQ(std::string(out, static_cast<size_t>(end - out)), std::to_string(v));
    }
}

}  // namespace

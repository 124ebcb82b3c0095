// SBYTE, SSHORT, FLOAT and DOUBLE entries are read, converted and shown as
// lists: signed decimals, and the shortest decimals that read back to the
// same value of the type. No tag rule applies to them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "interface/open_visitor.h"
#include "parsing/open_source.h"
#include "parsing/tiff_source.h"
#include "render_fixture.h"
#include "tiff_builder.h"

namespace {

using namespace vkbtest;

constexpr float kFloatNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kDoubleNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kDoubleInf = std::numeric_limits<double>::infinity();

struct TypeCase {
    const char* what;
    std::function<void(Ifd&, uint16_t tag)> add;
    std::string text;
};

// Each case becomes one entry of IFD0, under its own tag unless it names one.
const std::vector<TypeCase>& Cases() {
    static const std::vector<TypeCase> cases = {
        {"SBYTE in the entry",
         [](Ifd& i, uint16_t t) {
             i.SByte(t, {-5, 5});
         },
         "-5, 5"},
        {"SBYTE out of line",
         [](Ifd& i, uint16_t t) {
             i.SByte(t, {-128, 127, 0, -1, 1});
         },
         "-128, 127, 0, -1, 1"},
        {"SSHORT in the entry",
         [](Ifd& i, uint16_t t) {
             i.SShort(t, {-5, 5});
         },
         "-5, 5"},
        {"SSHORT out of line",
         [](Ifd& i, uint16_t t) {
             i.SShort(t, {-32768, 32767, -1});
         },
         "-32768, 32767, -1"},
        {"FLOAT in the entry, 0.1 as written", [](Ifd& i, uint16_t t) { i.Float(t, {0.1f}); }, "0.1"},
        {"FLOAT list",
         [](Ifd& i, uint16_t t) {
             i.Float(t, {1.5f, -0.25f});
         },
         "1.5, -0.25"},
        {"FLOAT extremes",
         [](Ifd& i, uint16_t t) {
             i.Float(t, {3.4028235e38f, 1e-45f, -0.0f});
         },
         "3.4028235e+38, 1e-45, -0"},
        {"FLOAT nan and infinities",
         [](Ifd& i, uint16_t t) {
             i.Float(t, {kFloatNan, kFloatInf, -kFloatInf});
         },
         "nan, inf, -inf"},
        {"DOUBLE 0.1 as written", [](Ifd& i, uint16_t t) { i.Double(t, {0.1}); }, "0.1"},
        {"DOUBLE list",
         [](Ifd& i, uint16_t t) {
             i.Double(t, {1.5, -0.25, 1e300, 1.0 / 3});
         },
         "1.5, -0.25, 1e+300, 0.3333333333333333"},
        {"DOUBLE nan and infinity",
         [](Ifd& i, uint16_t t) {
             i.Double(t, {kDoubleNan, -kDoubleInf});
         },
         "nan, -inf"},
        // Tags with rules for other types: the rules stay with their types.
        {"Orientation as SSHORT", [](Ifd& i, uint16_t) { i.SShort(0x0112, {6}); }, "6"},
        {"ExposureTime as FLOAT", [](Ifd& i, uint16_t) { i.Float(0x829A, {0.008f}); }, "0.008"},
        {"ExposureBiasValue as DOUBLE", [](Ifd& i, uint16_t) { i.Double(0x9204, {-1}); }, "-1"},
        {"GPSVersionID-numbered SBYTE",
         [](Ifd& i, uint16_t) {
             i.SByte(0x0000, {2, 2, 0, 0});
         },
         "2, 2, 0, 0"},
    };
    return cases;
}

// Opens `image` with a language module and returns IFD0's value texts.
std::vector<std::string> ValueTexts(const Bytes& image, const char* name) {
    const std::string path = WriteTempFile(name, image);
    FakeTexts texts;
    vkb::EntryStore store;
    std::unique_ptr<vkb::ThumbnailCapture> record;
    auto valueText = std::make_unique<vkb::ValueText>();
    vkb::OpenVisitor visitor(&texts, 0, store, record, valueText.get());
    vkb::SourceFile file;
    vkb::ValueArray walkValues;
    EXPECT_EQ(vkb::OpenSource(file, walkValues, path, visitor, store), 0);
    std::vector<std::string> values;
    if (store.Empty()) return values;
    for (const vkb::Entry& entry : store.directories[0]) values.emplace_back(entry.value.view());
    return values;
}

TEST(SignedAndRealTypes, AreShownAsListsInBothByteOrders) {
    for (const Order order : {Order::kLittle, Order::kBig}) {
        SCOPED_TRACE(order == Order::kBig ? "MM" : "II");
        TiffBuilder tiff(order);
        uint16_t tag = 0xC100;
        for (const TypeCase& c : Cases()) c.add(tiff.Ifd0(), tag++);
        const auto values = ValueTexts(tiff.Build(), "types.tif");
        ASSERT_EQ(values.size(), Cases().size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], Cases()[i].text) << Cases()[i].what;
    }
}

// Joins `count` items and cuts the result as every list is cut: at the value
// text's 65535 characters, then by the two characters of a separator.
std::string CutList(const std::string& item, size_t count) {
    std::string list;
    for (size_t i = 0; i < count && list.size() < 65535; ++i) list += item + ", ";
    if (list.size() > 65535) list.resize(65535);
    list.resize(list.size() - 2);
    return list;
}

TEST(SignedAndRealTypes, LongListsAreCutLikeEveryOtherList) {
    TiffBuilder tiff;
    tiff.Ifd0()
        .SShort(0xC100, std::vector<int16_t>(30000, -1))   // 4 characters an item
        .Float(0xC101, std::vector<float>(16000, -0.25f))  // 7 characters
        .Double(0xC102, std::vector<double>(8000, 0.1))    // 5 characters: fits
        .SByte(0xC103, std::vector<int8_t>(60000, -100));  // 6 characters
    const auto values = ValueTexts(tiff.Build(), "long_lists.tif");
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], CutList("-1", 30000));
    EXPECT_EQ(values[0].size(), 65533u);
    EXPECT_EQ(values[1], CutList("-0.25", 16000));
    EXPECT_EQ(values[2], CutList("0.1", 8000));
    EXPECT_EQ(values[2].size(), 8000u * 5 - 2);
    EXPECT_EQ(values[3], CutList("-100", 60000));
}

TEST(SignedAndRealTypes, ValuesPastTheBytesReadShowAsZero) {
    // Three DOUBLEs of which the file holds the first and half the second:
    // the cut value keeps the bytes it has, the missing one is zero.
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().Double(0xC100, {1.5, 2.0, 4.0});
    Bytes image = tiff.Build();
    image.resize(image.size() - 12);  // keeps 1.5 and the high half of 2.0
    const auto values = ValueTexts(image, "cut_doubles.tif");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], "1.5, 2, 0");
}

}  // namespace

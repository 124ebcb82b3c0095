// The directory walk: slots in walk order, pointer tags, value reading and
// conversion, and the raw fields kept as stored.
#include <gtest/gtest.h>

#include "vkbcore.h"
#include "walk_support.h"

namespace vkbtest {
namespace {

using vkb::kIfdExif;
using vkb::kIfdGps;
using vkb::kIfdInteroperability;
using vkb::kIfdThumbnail;
using vkb::kIfdTiff;

// The directory layout of a typical camera file.
Bytes CameraFile(Order order) {
    // The directories are created before their entries, since a pointer entry needs the directory
    // it leads to.
    TiffBuilder tiff(order);
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& exif = tiff.NewIfd();
    Ifd& interop = tiff.NewIfd();
    Ifd& gps = tiff.NewIfd();
    Ifd& ifd1 = tiff.NewIfd();
    ifd0.Ascii(0x010F, "Maker").Pointer(0x8769, exif).Pointer(0x8825, gps);
    // The pointer 0xA005 stands before 0xA002, against the order of the tags. The expected tag
    // list can then show that the walk goes down at a pointer and comes back for the rest of the
    // directory.
    exif.Rational(0x829A, {{1, 125}}).Pointer(0xA005, interop).Short(0xA002, {640});
    interop.Ascii(0x0001, "R98");
    gps.Byte(0x0000, {2, 2, 0, 0});
    ifd1.Short(0x0103, {6});
    // The thumbnail directory is attached through the builder and not through a pointer entry, so
    // it adds nothing to the entry count of the first directory.
    tiff.SetThumbnailIfd(ifd1);
    return tiff.Build();
}

// Slots are handed out in the order directories are entered: Interoperability hangs from Exif, so
// it comes before GPS, whose pointer stands later in the first directory.
TEST(WalkTest, TypicalCameraFileHasFiveDirectoriesInWalkOrder) {
    for (Order order : {Order::kLittle, Order::kBig}) {
        const Opened opened = OpenImage(WrapInJpeg(CameraFile(order)));
        ASSERT_EQ(opened.result, 0);
        EXPECT_EQ(Kinds(opened),
                  (std::vector<uint32_t>{kIfdTiff, kIfdExif, kIfdInteroperability, kIfdGps, kIfdThumbnail}));
        // This has to stop the test on failure, because the loop below indexes five directories.
        ASSERT_EQ(opened.store.DirectoryCount(), 5);
        // Pointers count as entries of the directory that holds them: the first has the maker and
        // two pointers, Exif has one rational, one pointer and one SHORT.
        const std::vector<size_t> sizes = {3, 3, 1, 1, 1};
        for (int d = 0; d < 5; ++d) EXPECT_EQ(opened.store.directories[d].size(), sizes[d]);
        // Entries keep file order within a directory.
        std::vector<uint16_t> tags;
        // The visitor sees entries in the order they are read, across directories. So 0x0001 of
        // the nested directory falls between 0xA005 and 0xA002, while the store keeps those two
        // side by side in one slot.
        for (const auto& s : opened.visitor.seen) tags.push_back(s.facts.tag);
        EXPECT_EQ(tags, (std::vector<uint16_t>{0x010F, 0x8769, 0x829A, 0xA005, 0x0001, 0xA002, 0x8825, 0x0000,
                                               0x0103}));
    }
}

TEST(WalkTest, OnlyTheThreePointerTagsLeadIntoDirectories) {
    // The counter is wider than a tag on purpose: a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t tag = 0; tag <= 0xFFFF; ++tag) {
        const bool pointer = tag == 0x8769 || tag == 0x8825 || tag == 0xA005;
        EXPECT_EQ(vkb::IsPointerTag(static_cast<uint16_t>(tag)), pointer) << std::hex << tag;
    }
}

TEST(WalkTest, ThumbnailDirectoryDoesNotFollowPointers) {
    TiffBuilder tiff;
    Ifd& ifd1 = tiff.NewIfd();
    Ifd& exif = tiff.NewIfd();
    tiff.Ifd0().Short(0x0112, {1});
    ifd1.Pointer(0x8769, exif);
    // The target holds an entry, so its absence from the result cannot be put down to the rule
    // that an empty directory takes no slot.
    exif.Short(0x9207, {2});
    tiff.SetThumbnailIfd(ifd1);
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{kIfdTiff, kIfdThumbnail}));
}

// Following a pointer and reading its value are separate matters: with a count of zero there is no
// value to read, yet the offset in the entry still leads to the directory.
TEST(WalkTest, PointerWithCountZeroIsStillFollowed) {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();
    exif.Short(0x9207, {2});
    tiff.Ifd0().Pointer(0x8769, exif, 4, 0);
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{kIfdTiff, kIfdExif}));
    // The pointer is the first directory's only entry, so it is the first one seen; -1 marks a
    // value that was not read.
    EXPECT_EQ(opened.visitor.seen[0].facts.valueSize, -1);
    EXPECT_FALSE(opened.visitor.seen[0].hasValues);
}

// The pointer back to its own directory is kept but not followed: the file
// opens with its two directories (it once filled the seven slots with copies
// of the Exif directory and failed as out of memory).
TEST(WalkTest, DirectoryPointingToItselfIsWalkedOnce) {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();
    tiff.Ifd0().Pointer(0x8769, exif);
    exif.Pointer(0x8769, exif);
    const Opened opened = OpenImage(tiff.Build());
    EXPECT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{kIfdTiff, kIfdExif}));
    // One pointer in the first directory and one in Exif. A second pass through Exif would have
    // added a third entry.
    EXPECT_EQ(opened.store.EntryCount(), 2);
}

// The empty directory is passed over without being announced to the visitor, and GPS takes the
// slot right after the first directory. A slot number therefore says nothing about how many
// pointers came before.
TEST(WalkTest, EmptyDirectoryTakesNoSlot) {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();  // no entries
    Ifd& gps = tiff.NewIfd();
    gps.Byte(0x0000, {2, 2, 0, 0});
    tiff.Ifd0().Pointer(0x8769, exif).Pointer(0x8825, gps);
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{kIfdTiff, kIfdGps}));
    EXPECT_EQ(opened.store.DirectoryCount(), 2);
}

TEST(WalkTest, FileWhoseFirstDirectoryIsEmptyHasNoEntries) {
    TiffBuilder tiff;
    const Opened opened = OpenImage(tiff.Build());
    // Having no entries is not an error: the open succeeds and leaves an empty store.
    EXPECT_EQ(opened.result, 0);
    EXPECT_TRUE(opened.store.Empty());
}

// Value bytes and converted values of each type, in both byte orders.
struct ValueCase {
    // Also used as the test's name, so it must be unique within the list and hold only letters,
    // digits and underscores.
    const char* name;
    // Must add exactly one entry, and runs once for each byte order on a fresh builder.
    std::function<void(Ifd&)> add;
    // Bytes of the value as the walk counts them, or -1 where it reads none, as for an unknown
    // type or a count of zero.
    int32_t valueSize;
    Bytes rawLittle;  // RawValue of the little-endian file
    // In host order, hence the same for both files. A rational gives two words, numerator first;
    // types delivered as bytes leave this empty.
    std::vector<uint32_t> words;
    // The NUL is added behind the stored bytes, so an ASCII value that brings its own ends in two.
    // Empty for types delivered as words.
    Bytes bytes;  // converted bytes with their NUL
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the object's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class ValueTest : public ::testing::TestWithParam<ValueCase> {};

// Turns the little-endian bytes of a value into big-endian ones by reversing each unit: with a
// unit of 4, {1, 0, 0, 0, 125, 0, 0, 0} becomes {0, 0, 0, 1, 0, 0, 0, 125}. A unit of 1 changes
// nothing.
Bytes SwapUnits(const Bytes& little, int unit) {
    Bytes big = little;
    for (size_t i = 0; i + unit <= big.size(); i += unit)
        std::reverse(big.begin() + i, big.begin() + i + unit);
    return big;
}

TEST_P(ValueTest, ReadAndConvertedInBothOrders) {
    const ValueCase& c = GetParam();
    for (Order order : {Order::kLittle, Order::kBig}) {
        SCOPED_TRACE(order == Order::kBig ? "MM" : "II");
        TiffBuilder tiff(order);
        c.add(tiff.Ifd0());
        const Opened opened = OpenImage(tiff.Build());
        ASSERT_EQ(opened.result, 0);
        // Guards the two accesses to element 0 below, in the visitor's list and in the store.
        ASSERT_EQ(opened.visitor.seen.size(), 1u);
        const auto& seen = opened.visitor.seen[0];
        EXPECT_EQ(seen.facts.valueSize, c.valueSize);
        EXPECT_EQ(seen.words, c.words);
        EXPECT_EQ(seen.bytes, c.bytes);
        const vkb::Entry& entry = opened.store.directories[0][0];
        const uint16_t type = seen.facts.type;
        // The unit is the width of one stored number, not of one value: rationals (5 and 10) are
        // pairs of 4-byte numbers and swap in fours. A lone SHORT swaps in twos over the whole
        // field, so {6, 0, 0, 0} becomes {0, 6, 0, 0} and not {0, 0, 0, 6}.
        const int unit = (type == 3 || type == 8)                                            ? 2
                         : (type == 4 || type == 5 || type == 9 || type == 10 || type == 11) ? 4
                         : type == 12                                                        ? 8
                                                                                             : 1;
        EXPECT_EQ(Bytes(entry.rawValue.begin(), entry.rawValue.end()),
                  order == Order::kBig ? SwapUnits(c.rawLittle, unit) : c.rawLittle);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ValueTest,
    ::testing::Values(
        ValueCase{"byte_in_entry",
                  [](Ifd& i) {
                      // Three bytes fit in the entry and the size stays 3; unlike a lone SHORT,
                      // they are not rounded up to the field's four bytes.
                      i.Byte(0x0000, {2, 2, 0});
                  },
                  3,
                  {2, 2, 0},
                  {},
                  {2, 2, 0, 0}},
        ValueCase{"ascii_out_of_line",
                  [](Ifd& i) { i.Ascii(0x010F, "Nikon"); },
                  6,
                  {'N', 'i', 'k', 'o', 'n', 0},
                  {},
                  {'N', 'i', 'k', 'o', 'n', 0, 0}},
        // A SHORT held in the entry keeps all four bytes of the field.
        ValueCase{"short_one", [](Ifd& i) { i.Short(0x0112, {6}); }, 4, {6, 0, 0, 0}, {6}, {}},
        ValueCase{"short_two",
                  [](Ifd& i) {
                      i.Short(0x0212, {2, 1});
                  },
                  4,
                  {2, 0, 1, 0},
                  {2, 1},
                  {}},
        ValueCase{"short_three",
                  [](Ifd& i) {
                      // Six bytes no longer fit in the entry's four. 0xFFFF must come out as it
                      // is, where the signed type would widen it to 0xFFFFFFFF.
                      i.Short(0x0102, {8, 8, 0xFFFF});
                  },
                  6,
                  {8, 0, 8, 0, 0xFF, 0xFF},
                  {8, 8, 0xFFFF},
                  {}},
        ValueCase{"long", [](Ifd& i) { i.Long(0x0201, {0x01020304}); }, 4, {4, 3, 2, 1}, {0x01020304}, {}},
        ValueCase{
            "slong", [](Ifd& i) { i.SLong(0x9999, {-1}); }, 4, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFFFFFFFF}, {}},
        ValueCase{"rational",
                  [](Ifd& i) {
                      i.Rational(0x829A, {{1, 125}});
                  },
                  8,
                  {1, 0, 0, 0, 125, 0, 0, 0},
                  {1, 125},
                  {}},
        ValueCase{"srational",
                  [](Ifd& i) {
                      // Signed numbers travel as their two's complement bits: -7 is 0xFFFFFFF9.
                      i.SRational(0x9204, {{-7, 10}});
                  },
                  8,
                  {0xF9, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0},
                  {0xFFFFFFF9, 10},
                  {}},
        // SBYTE as bytes; SSHORT widened with its sign; FLOAT as its bits;
        // DOUBLE as two words, the low half first, in both byte orders.
        ValueCase{"sbyte_in_entry",
                  [](Ifd& i) {
                      i.SByte(0x1000, {-5, 5});
                  },
                  2,
                  {0xFB, 5},
                  {},
                  {0xFB, 5, 0}},
        ValueCase{"sbyte_out_of_line",
                  [](Ifd& i) {
                      // Five bytes, one more than the entry can hold.
                      i.SByte(0x1000, {-1, -2, -3, -4, -128});
                  },
                  5,
                  {0xFF, 0xFE, 0xFD, 0xFC, 0x80},
                  {},
                  {0xFF, 0xFE, 0xFD, 0xFC, 0x80, 0}},
        ValueCase{
            "sshort_one", [](Ifd& i) { i.SShort(0x1000, {-5}); }, 4, {0xFB, 0xFF, 0, 0}, {0xFFFFFFFB}, {}},
        ValueCase{"sshort_three",
                  [](Ifd& i) {
                      // The lowest value shows the sign extension: -32768 is stored as 00 80,
                      // reads as 0x8000 and widens to 0xFFFF8000.
                      i.SShort(0x1000, {-1, 2, -32768});
                  },
                  6,
                  {0xFF, 0xFF, 2, 0, 0, 0x80},
                  {0xFFFFFFFF, 2, 0xFFFF8000},
                  {}},
        ValueCase{"float_in_entry",
                  [](Ifd& i) { i.Float(0x1000, {1.0f}); },
                  4,
                  {0, 0, 0x80, 0x3F},
                  {0x3F800000},
                  {}},
        ValueCase{"float_two",
                  [](Ifd& i) { i.Float(0x1000, {1.5f, -0.25f}); },
                  8,
                  {0, 0, 0xC0, 0x3F, 0, 0, 0x80, 0xBE},
                  {0x3FC00000, 0xBE800000},
                  {}},
        ValueCase{"double",
                  [](Ifd& i) { i.Double(0x1000, {1.5, -0.1}); },
                  16,
                  {0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF},
                  {0, 0x3FF80000, 0x9999999A, 0xBFB99999},
                  {}},
        // Unknown types are not read.
        ValueCase{
            "type_99",
            [](Ifd& i) {
                // Four bytes are present in the entry, yet nothing of them may reach the raw value
                // or the converted ones.
                i.Typed(0x1000, 99, 1, {1, 2, 3, 4});
            },
            -1,
            {},
            {},
            {}},
        ValueCase{"count_zero", [](Ifd& i) { i.Typed(0x010F, 2, 0, {}); }, -1, {}, {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(WalkTest, RawFieldsOfBigEndianFileAreStoredAsInTheFile) {
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    const vkb::Entry& entry = opened.store.directories[0][0];
    EXPECT_EQ(entry.byteOrder, VKB_BYTE_ORDER_MM);
    EXPECT_EQ(entry.rawTag, 0x0F01);  // 01 0F as stored, read on this little-endian host
    EXPECT_EQ(entry.rawType, 0x0200);
    // "Maker" and its NUL make a count of 6, stored as 00 00 00 06 and read here without swapping.
    EXPECT_EQ(entry.rawCount, 0x06000000u);
    // The visitor's facts are converted, while the raw fields of the same entry are not.
    EXPECT_EQ(opened.visitor.seen[0].facts.tag, 0x010F);
    // Without a module the walk fills no Kind, Tag, name or value text.
    EXPECT_EQ(entry.kind, 0u);
    EXPECT_EQ(entry.tag, 0);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_TRUE(entry.value.empty());
}

TEST(WalkTest, UndefinedValueLongerThan65535BytesKeepsItsFirst65535) {
    Bytes big(70000);
    // Neighbouring bytes differ and the pattern repeats only after 256, so bytes taken from a
    // slightly wrong place would show.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + 1);
    TiffBuilder tiff;
    tiff.Ifd0().Undefined(0x927C, big);
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    const auto& seen = opened.visitor.seen[0];
    EXPECT_EQ(seen.facts.valueSize, 65535);
    // Only the size is capped; the count remains what the file declares, so it may exceed the
    // number of bytes delivered.
    EXPECT_EQ(seen.valueCount, 70000u);
    ASSERT_EQ(seen.bytes.size(), 65536u);  // the bytes read, then a zero
    EXPECT_TRUE(std::equal(seen.bytes.begin(), seen.bytes.end() - 1, big.begin()));
    const vkb::Entry& entry = opened.store.directories[0][0];
    EXPECT_EQ(Bytes(entry.rawValue.begin(), entry.rawValue.end()), Bytes(big.begin(), big.begin() + 65535));
}

TEST(WalkTest, ValueOfTwoGigabytesOrMoreIsNotRead) {
    TiffBuilder tiff;
    // Both sizes come to 2^31, one more than a signed 32-bit size can hold: 2^29 LONGs of 4 bytes,
    // and 0x80000000 single bytes. The offset 8 lies inside the file, so it is the size alone that
    // rules them out.
    tiff.Ifd0().RawEntry(0x0111, 4, 1u << 29, 8).RawEntry(0x9286, 7, 0x80000000u, 8);
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    for (const auto& seen : opened.visitor.seen) {
        // Zero here, not the -1 of an unknown type or an empty count. The open as a whole still
        // succeeds.
        EXPECT_EQ(seen.facts.valueSize, 0);
        EXPECT_FALSE(seen.hasValues);
    }
    EXPECT_TRUE(opened.store.directories[0][0].rawValue.empty());
}

TEST(WalkTest, ValuePastTheEndDeliversOnlyWhatTheFileHolds) {
    TiffBuilder tiff;
    // The first entry's offset is a placeholder, filled in below once the file's size is known.
    // The second asks for four SHORTs at a place far behind the end.
    tiff.Ifd0().RawEntry(0x0111, 4, 3, 0).RawEntry(0x0112, 3, 4, 0xFFFFFFF0u);
    Bytes image = tiff.Build();
    // Point the first entry's values at the file's last 6 bytes: one and a
    // half of its three LONGs.
    const uint32_t at = static_cast<uint32_t>(image.size() - 6);
    // The first directory begins at 8, its entry count takes 2 bytes, and tag, type and count take
    // 8 more, which leads to the first entry's offset. The copy is in host order, so the builder's
    // default order has to match the host's.
    std::memcpy(&image[8 + 2 + 8], &at, 4);
    const Opened opened = OpenImage(image);
    ASSERT_EQ(opened.result, 0);
    const auto& first = opened.visitor.seen[0];
    // The size still says what the entry declares, three LONGs of 4 bytes; the raw value's length
    // tells how much was really there.
    EXPECT_EQ(first.facts.valueSize, 12);
    EXPECT_EQ(opened.store.directories[0][0].rawValue.size(), 6u);
    // The first LONG and the half of the second the file holds; the third
    // is not stored and reads as zero.
    ASSERT_EQ(first.words.size(), 2u);
    // The two bytes that were read fill the low half. The upper half must be zero and not
    // something left over from earlier reading.
    EXPECT_EQ(first.words[1] & 0xFFFF0000u, 0u);
    EXPECT_EQ(opened.store.directories[0][1].rawValue.size(), 0u);
}

}  // namespace
}  // namespace vkbtest

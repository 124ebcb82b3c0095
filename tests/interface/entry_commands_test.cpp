// Commands 0 to 3 through the C interface: Clear, Open, BeginEnumeration and
// NextEntry in both directions and both modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

// Exercises the C interface through vkbBegin on the default context, whose entries, cursor and
// limits outlive a single test, so nearly every test opens a file of its own first. A small TIFF
// is built and written to a temporary file, Open answers its entry count, Begin sets the direction
// and limits and puts the cursor at the starting end, and NextRaw then fetches one entry per call.
// Raw mode carries most checks because it works without a language module.
int32_t Open(const std::string& path, uint32_t options = 0) {
    std::u16string wide(path.begin(), path.end());
    return vkbBegin(VKB_CMD_OPEN | options, wide.data());
}

// Only the raw limit varies between tests; it caps the value bytes that a raw fetch copies behind
// the record's fixed fields.
int32_t Begin(uint32_t options = 0, int32_t rawLimit = 65536) {
    EnumerationRequest limits{512, 65536, rawLimit};
    return vkbBegin(VKB_CMD_BEGIN_ENUMERATION | options, &limits);
}

// The buffer holds the fixed fields plus 65536 value bytes, the largest raw limit Begin is given
// here, so a fetch cannot run past it. The 0xAB fill tells bytes that were never written from
// bytes written as zero.
struct RawRecord {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(VKB_RAW_VALUE_OFFSET + 65536, 0xAB);
    RawEntryRequest head() const {
        RawEntryRequest h;
        std::memcpy(&h, bytes.data(), sizeof h);
        return h;
    }
    const uint8_t* value() const { return bytes.data() + VKB_RAW_VALUE_OFFSET; }
};

int32_t NextRaw(RawRecord& record) {
    return vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.bytes.data());
}

// A file with three directories (IFD0, Exif, IFD1) and six entries.
std::string ThreeDirectoryFile() {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();
    Ifd& ifd1 = tiff.NewIfd();
    // Each directory gets two entries, and the pointer 0x8769 counts as an entry itself, which
    // gives the six the tests expect. IFD1 becomes directory 2, the last one enumerated.
    tiff.Ifd0().Ascii(0x010F, "Maker").Pointer(0x8769, exif);
    exif.Rational(0x829A, {{1, 125}}).Short(0x8827, {100, 200});
    ifd1.Short(0x0103, {6}).Long(0x0201, {1234});
    tiff.SetThumbnailIfd(ifd1);
    return WriteTempFile("three.tif", tiff.Build());
}

// Fetches exactly n times without stopping at a 100 or an error. The record is reused, so a failed
// fetch could add a stale tag; pass `results` where that matters.
std::vector<uint16_t> RawTags(int32_t n, std::vector<int32_t>* results = nullptr) {
    std::vector<uint16_t> tags;
    RawRecord record;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = NextRaw(record);
        if (results) results->push_back(r);
        tags.push_back(record.head().rawTag);
    }
    return tags;
}

TEST(DispatchTest, CommandsOutsideTheTableAreRefused) {
    // 0x108 is 8 with a higher bit set: option bits must not turn an unknown command into a known
    // one.
    for (uint32_t command : {8u, 9u, 0xFFu, 0x108u, 0xFFFFFFFFu}) EXPECT_EQ(vkbBegin(command, nullptr), -1);
}

TEST(ClearTest, NeedsAnOptionAndResetsTheStore) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    EXPECT_EQ(vkbBegin(VKB_CMD_CLEAR, nullptr), -1);
    EXPECT_EQ(Begin(), 6);  // nothing was freed
    EXPECT_EQ(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_THUMBNAIL, nullptr), 0);
    EXPECT_EQ(Begin(), 6);
    EXPECT_EQ(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr), 0);
    EXPECT_EQ(Begin(), -1);
    RawRecord record;
    EXPECT_EQ(NextRaw(record), -1);
}

TEST(OpenTest, FailuresKeepThePreviousFile) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    EXPECT_EQ(vkbBegin(VKB_CMD_OPEN, nullptr), -1);
    EXPECT_EQ(Open("/nonexistent/photo.jpg"), -1);
    EXPECT_EQ(Open(WriteTempFile("text.txt", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'})), -103);
    // The count of six and the first tag show that none of the three failures touched the stored
    // entries.
    ASSERT_EQ(Begin(), 6);
    EXPECT_EQ(RawTags(1), std::vector<uint16_t>{0x010F});
}

TEST(OpenTest, FileWithoutEntriesReplacesTheStore) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    TiffBuilder empty;
    // Zero is a success here, unlike the negative failures above, so the six earlier entries are
    // gone and the enumeration has nothing to start on.
    EXPECT_EQ(Open(WriteTempFile("empty.tif", empty.Build())), 0);
    EXPECT_EQ(Begin(), -1);
}

// Exif to Interoperability and back: the Open counts each entry once, the
// pointer back among them, and the enumeration delivers them directory by
// directory.
TEST(OpenTest, DirectoryLoopOpensWithEachEntryOnce) {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();
    Ifd& interop = tiff.NewIfd();
    tiff.Ifd0().Ascii(0x010F, "Maker").Pointer(0x8769, exif);
    // The tags are deliberately out of ascending order; the expected list below keeps 0xA005
    // before 0xA002, so entries come in stored order, not sorted.
    exif.Pointer(0xA005, interop).Short(0xA002, {640});
    interop.Ascii(0x0001, "R98").Pointer(0x8769, exif);
    ASSERT_EQ(Open(WriteTempFile("loop.jpg", WrapInJpeg(tiff.Build()))), 6);
    ASSERT_EQ(Begin(), 6);
    EXPECT_EQ(RawTags(6), (std::vector<uint16_t>{0x010F, 0x8769, 0xA005, 0xA002, 0x0001, 0x8769}));
}

TEST(EnumerationTest, ForwardThenTheLastEntryAgainWith100) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    ASSERT_EQ(Begin(), 6);
    std::vector<int32_t> results;
    // Eight fetches run over six entries. The sixth already answers 100, because 100 accompanies
    // the last entry rather than following it; a caller that goes on gets that entry again.
    EXPECT_EQ(RawTags(8, &results),
              (std::vector<uint16_t>{0x010F, 0x8769, 0x829A, 0x8827, 0x0103, 0x0201, 0x0201, 0x0201}));
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, 0, 100, 100, 100}));
}

TEST(EnumerationTest, BackwardIsTheReverseOfForward) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    ASSERT_EQ(Begin(), 6);
    std::vector<uint16_t> forward = RawTags(6);
    ASSERT_EQ(Begin(VKB_BACKWARD), 6);
    std::vector<int32_t> results;
    // The seventh fetch repeats the final entry and has to be popped before the reversed list can
    // equal the six forward tags.
    std::vector<uint16_t> backward = RawTags(7, &results);
    EXPECT_EQ(backward.back(), 0x010F);  // delivered again with 100
    backward.pop_back();
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, 0, 100, 100}));
}

TEST(EnumerationTest, RequestIsRequired) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    EXPECT_EQ(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, nullptr), -1);
    EXPECT_EQ(vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, nullptr), -1);
}

TEST(NextEntryTest, TextModeWithoutModuleIs106WhileRawModeWorks) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    ASSERT_EQ(Begin(), 6);
    std::vector<char> name(512), value(65536);
    EntryRequest request{0, 0, 0, name.data(), value.data()};
    // This holds only while the default context has no module, so a successful vkbInitialize
    // earlier in the same process would change the answer.
    EXPECT_EQ(vkbBegin(VKB_CMD_NEXT_ENTRY, &request), VKB_E_NO_MODULE);
    EXPECT_EQ(RawTags(1), std::vector<uint16_t>{0x010F});  // the failure did not move the cursor
}

TEST(NextEntryTest, RawCopyTakesSizeTimesCountCappedAtTheLimit) {
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().Ascii(0x010F, "Maker").Short(0x8827, {100, 200, 300}).Rational(0x829A, {{1, 125}});
    ASSERT_EQ(Open(WriteTempFile("raw.tif", tiff.Build())), 3);

    ASSERT_EQ(Begin(0, 65536), 3);
    RawRecord record;
    ASSERT_EQ(NextRaw(record), 0);
    RawEntryRequest head = record.head();
    EXPECT_EQ(head.byteOrder, VKB_BYTE_ORDER_MM);
    EXPECT_EQ(head.rawTag, 0x0F01);  // as stored: big-endian bytes
    EXPECT_EQ(head.rawType, 0x0200);
    // "Maker" with its zero byte counts 6, stored as 00 00 00 06; a little-endian host reads those
    // bytes as 0x06000000. The fields are handed over unswapped, and byteOrder tells the caller
    // how to read them.
    EXPECT_EQ(head.rawCount, 0x06000000u);
    EXPECT_EQ(head.unused, 0xABAB);  // bytes 6 and 7 are not written
    EXPECT_EQ(std::memcmp(record.value(), "Maker\0", 6), 0);
    EXPECT_EQ(record.value()[6], 0xAB);  // nothing past size x count

    // Begin also returns the cursor to the first entry, so each limit is tried on the same "Maker"
    // value.
    ASSERT_EQ(Begin(0, 3), 3);  // a limit of 3 bytes cuts the copy
    RawRecord cut;
    ASSERT_EQ(NextRaw(cut), 0);
    EXPECT_EQ(std::memcmp(cut.value(), "Mak", 3), 0);
    EXPECT_EQ(cut.value()[3], 0xAB);

    ASSERT_EQ(Begin(0, 0), 3);  // no room: nothing copied, fields written
    RawRecord none;
    ASSERT_EQ(NextRaw(none), 0);
    EXPECT_EQ(none.value()[0], 0xAB);
    EXPECT_EQ(none.head().rawTag, 0x0F01);
    ASSERT_EQ(NextRaw(none), 0);
    // 0x2788 is 0x8827 with its bytes swapped: the cursor advances even when no value byte is
    // copied.
    EXPECT_EQ(none.head().rawTag, 0x2788);
}

TEST(NextEntryTest, RawCopyPadsBytesTheFileDidNotHoldWithZeros) {
    TiffBuilder tiff;
    tiff.Ifd0().RawEntry(0x0111, 4, 4, 0);  // four LONGs, offset fixed below
    Bytes image = tiff.Build();
    const uint32_t at = static_cast<uint32_t>(image.size() - 4);  // only 4 of 16 bytes exist
    // Skips the 8-byte header, the 2-byte entry count and the entry's tag, type and count (8
    // bytes) to reach its value offset. That now points 4 bytes before the end of the file,
    // leaving 12 of the 16 value bytes missing.
    std::memcpy(&image[8 + 2 + 8], &at, 4);
    ASSERT_EQ(Open(WriteTempFile("short.tif", image)), 1);
    ASSERT_EQ(Begin(), 1);
    RawRecord record;
    ASSERT_EQ(NextRaw(record), 100);
    // Bytes 4 to 15 must be zero rather than the 0xAB fill, so the copy keeps its full declared
    // length.
    for (int i = 4; i < 16; ++i) EXPECT_EQ(record.value()[i], 0) << i;
    EXPECT_EQ(record.value()[16], 0xAB);
}

TEST(NextEntryTest, CursorOutsideANewSmallerStoreReadsNothing) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    ASSERT_EQ(Begin(VKB_BACKWARD), 6);  // cursor on the last entry of directory 2
    TiffBuilder small;
    small.Ifd0().Short(0x0112, {1});
    ASSERT_EQ(Open(WriteTempFile("small.tif", small.Build())), 1);
    RawRecord record;
    EXPECT_EQ(NextRaw(record), -1);  // Open does not move the cursor; it lies outside
    ASSERT_EQ(Begin(), 1);
    EXPECT_EQ(NextRaw(record), 100);
}

TEST(NextEntryTest, ClearResetsTheCursorAndKeepsItsDirection) {
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    ASSERT_EQ(Begin(VKB_BACKWARD), 6);
    ASSERT_EQ(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), 0);
    ASSERT_EQ(Open(ThreeDirectoryFile()), 6);
    // Backward from directory 0, entry 0: the first entry is the last one.
    RawRecord record;
    // No Begin follows the Clear, so the kept direction decides: a forward fetch from here would
    // answer 0, with five entries still to come.
    EXPECT_EQ(NextRaw(record), 100);
    EXPECT_EQ(record.head().rawTag, 0x010F);
}

}  // namespace
}  // namespace vkbtest

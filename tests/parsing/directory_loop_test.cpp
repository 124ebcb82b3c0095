// Pointers that lead back to a directory the walk has reached already: the
// pointer entry is kept, the directory is not walked again, and the file's
// entries are each listed once. Only distinct directories count against the
// store's seven slots; IFD0's next-directory link is not a pointer.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "vkbcore.h"
#include "walk_support.h"

namespace vkbtest {
namespace {

using vkb::kIfdExif;
using vkb::kIfdGps;
using vkb::kIfdInteroperability;
using vkb::kIfdThumbnail;
using vkb::kIfdTiff;

// One entry as the walk listed it: its directory's kind and its tag.
using Listed = std::pair<uint32_t, uint16_t>;

std::vector<Listed> ListedEntries(const Opened& opened) {
    std::vector<Listed> listed;
    for (const auto& s : opened.visitor.seen) listed.emplace_back(s.facts.kind, s.facts.tag);
    return listed;
}

struct LoopCase {
    const char* what;
    // Lays out the directories; the tags of the entries that are not
    // pointers tell the directories apart.
    std::function<void(TiffBuilder&)> build;
    std::vector<uint32_t> kinds;  // the directories walked, in slot order
    std::vector<Listed> entries;  // every entry, once, in walk order
};

TEST(DirectoryLoopTest, PointerBackToAWalkedDirectoryIsKeptAndNotFollowed) {
    const LoopCase cases[] = {
        {"Exif pointer to its own directory",
         [](TiffBuilder& tiff) {
             Ifd& exif = tiff.NewIfd();
             tiff.Ifd0().Short(0x0112, {1}).Pointer(0x8769, exif);
             // An entry behind the looping pointer: the walk goes on after it.
             exif.Short(0x9207, {2}).Pointer(0x8769, exif).Short(0xA002, {640});
         },
         {kIfdTiff, kIfdExif},
         {{kIfdTiff, 0x0112},
          {kIfdTiff, 0x8769},
          {kIfdExif, 0x9207},
          {kIfdExif, 0x8769},
          {kIfdExif, 0xA002}}},
        {"GPS pointer to IFD0",
         [](TiffBuilder& tiff) {
             Ifd& ifd0 = tiff.Ifd0();
             ifd0.Short(0x0112, {1}).Pointer(0x8825, ifd0).Ascii(0x010F, "Maker");
         },
         {kIfdTiff},
         {{kIfdTiff, 0x0112}, {kIfdTiff, 0x8825}, {kIfdTiff, 0x010F}}},
        {"Interoperability pointer to the Exif directory holding it",
         [](TiffBuilder& tiff) {
             Ifd& exif = tiff.NewIfd();
             tiff.Ifd0().Pointer(0x8769, exif);
             exif.Short(0x9207, {2}).Pointer(0xA005, exif);
         },
         {kIfdTiff, kIfdExif},
         {{kIfdTiff, 0x8769}, {kIfdExif, 0x9207}, {kIfdExif, 0xA005}}},
        {"Exif to Interoperability and back to Exif",
         [](TiffBuilder& tiff) {
             Ifd& exif = tiff.NewIfd();
             Ifd& interop = tiff.NewIfd();
             tiff.Ifd0().Pointer(0x8769, exif);
             exif.Pointer(0xA005, interop).Short(0xA002, {640});
             interop.Ascii(0x0001, "R98").Pointer(0x8769, exif);
         },
         {kIfdTiff, kIfdExif, kIfdInteroperability},
         {{kIfdTiff, 0x8769},
          {kIfdExif, 0xA005},
          {kIfdInteroperability, 0x0001},
          {kIfdInteroperability, 0x8769},
          {kIfdExif, 0xA002}}},
        {"Exif to GPS and back to IFD0",
         [](TiffBuilder& tiff) {
             Ifd& exif = tiff.NewIfd();
             Ifd& gps = tiff.NewIfd();
             tiff.Ifd0().Pointer(0x8769, exif);
             exif.Pointer(0x8825, gps);
             gps.Byte(0x0000, {2, 2, 0, 0}).Pointer(0x8769, tiff.Ifd0());
         },
         {kIfdTiff, kIfdExif, kIfdGps},
         {{kIfdTiff, 0x8769}, {kIfdExif, 0x8825}, {kIfdGps, 0x0000}, {kIfdGps, 0x8769}}},
        {"two pointers to one directory: it is walked by the first",
         [](TiffBuilder& tiff) {
             Ifd& exif = tiff.NewIfd();
             tiff.Ifd0().Pointer(0x8769, exif).Pointer(0x8825, exif);
             exif.Short(0x9207, {2});
         },
         {kIfdTiff, kIfdExif},
         {{kIfdTiff, 0x8769}, {kIfdExif, 0x9207}, {kIfdTiff, 0x8825}}},
        {"seven distinct directories, the last pointing to the first",
         [](TiffBuilder& tiff) {
             Ifd* at = &tiff.Ifd0();
             at->Short(0x0112, {1});
             for (int i = 0; i < 6; ++i) {
                 Ifd& next = tiff.NewIfd();
                 at->Pointer(0x8769, next);
                 at = &next;
             }
             at->Pointer(0x8825, tiff.Ifd0());
         },
         {kIfdTiff, kIfdExif, kIfdExif, kIfdExif, kIfdExif, kIfdExif, kIfdExif},
         {{kIfdTiff, 0x0112},
          {kIfdTiff, 0x8769},
          {kIfdExif, 0x8769},
          {kIfdExif, 0x8769},
          {kIfdExif, 0x8769},
          {kIfdExif, 0x8769},
          {kIfdExif, 0x8769},
          {kIfdExif, 0x8825}}},
    };
    for (const LoopCase& c : cases) {
        for (Order order : {Order::kLittle, Order::kBig}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(order == Order::kBig ? "MM" : "II");
            TiffBuilder tiff(order);
            c.build(tiff);
            const Opened opened = OpenImage(WrapInJpeg(tiff.Build()));
            ASSERT_EQ(opened.result, 0);
            EXPECT_EQ(Kinds(opened), c.kinds);
            EXPECT_EQ(ListedEntries(opened), c.entries);
            EXPECT_EQ(opened.store.EntryCount(), static_cast<int32_t>(c.entries.size()));
        }
    }
}

// The pointer that is not followed keeps its value: the offset of the
// directory it leads to, as any pointer's.
TEST(DirectoryLoopTest, PointerNotFollowedKeepsItsOffset) {
    for (Order order : {Order::kLittle, Order::kBig}) {
        TiffBuilder tiff(order);
        Ifd& exif = tiff.NewIfd();
        Ifd& interop = tiff.NewIfd();
        tiff.Ifd0().Pointer(0x8769, exif);
        exif.Pointer(0xA005, interop);
        interop.Pointer(0x8769, exif);
        const Bytes image = tiff.Build();
        const Opened opened = OpenImage(image);
        ASSERT_EQ(opened.result, 0);
        ASSERT_EQ(opened.store.DirectoryCount(), 3);
        const auto& loop = opened.visitor.seen.at(2);
        ASSERT_EQ(loop.facts.tag, 0x8769);
        EXPECT_EQ(loop.facts.kind, kIfdInteroperability);
        EXPECT_EQ(loop.facts.valueSize, 4);
        EXPECT_EQ(loop.words, (std::vector<uint32_t>{tiff.IfdOffset(exif.index())}));
        const vkb::Entry& stored = opened.store.directories[2][0];
        Bytes field;
        tiff.Put32(field, tiff.IfdOffset(exif.index()));
        EXPECT_EQ(Bytes(stored.rawValue.begin(), stored.rawValue.end()), field);
    }
}

// Eight distinct directories still overflow the seven slots; pointers back
// to a directory walked already take none of them.
TEST(DirectoryLoopTest, EightDistinctDirectoriesAreOutOfMemory) {
    for (bool loops : {false, true}) {
        SCOPED_TRACE(loops ? "each also pointing back to IFD0" : "a chain");
        TiffBuilder tiff;
        Ifd* at = &tiff.Ifd0();
        for (int i = 0; i < 7; ++i) {
            Ifd& next = tiff.NewIfd();
            at->Short(0x9207, {2}).Pointer(0x8769, next);
            if (loops) at->Pointer(0x8825, tiff.Ifd0());
            at = &next;
        }
        at->Short(0x9207, {2});
        const Opened opened = OpenImage(tiff.Build());
        EXPECT_EQ(opened.result, VKB_E_NO_MEMORY);
        EXPECT_EQ(opened.visitor.directories.size(), 7u);
    }
}

// A directory cut off before its first entry gives its slot back, and its
// place is forgotten with it: pointers to seven such places leave room to
// tell the loop that follows them.
TEST(DirectoryLoopTest, DirectoriesCutBeforeTheirFirstEntryAreNotRemembered) {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();
    // The file's last eight bytes: each of the first seven places holds a
    // count of entries, and no whole entry follows any of them.
    const int tail = tiff.AddBlob(Bytes(8, 1));
    for (uint32_t i = 0; i < 7; ++i) tiff.Ifd0().BlobOffset(0x8825, tail, i);
    tiff.Ifd0().Pointer(0x8769, exif);
    exif.Short(0x9207, {2}).Pointer(0x8769, exif);
    const Bytes image = tiff.Build();
    ASSERT_EQ(tiff.BlobPosition(tail) + 8, image.size());
    const Opened opened = OpenImage(image);
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{kIfdTiff, kIfdGps, kIfdGps, kIfdGps, kIfdGps, kIfdGps,
                                                    kIfdGps, kIfdGps, kIfdExif}));
    EXPECT_EQ(opened.store.DirectoryCount(), 2);
    EXPECT_EQ(opened.store.EntryCount(), 8 + 2);
}

// IFD0's next-directory link is no pointer: a link back to IFD0 walks it
// again as the thumbnail directory, whose pointers lead nowhere, even while
// the directories IFD0's pointers reached are walked already.
TEST(DirectoryLoopTest, ThumbnailLinkToIfd0WalksItAgainBesideItsSubDirectories) {
    TiffBuilder tiff;
    Ifd& exif = tiff.NewIfd();
    tiff.Ifd0().Short(0x0112, {1}).Pointer(0x8769, exif);
    exif.Short(0x9207, {2});
    tiff.SetNextOffset(8);
    const Opened opened = OpenImage(tiff.Build());
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{kIfdTiff, kIfdExif, kIfdThumbnail}));
    EXPECT_EQ(ListedEntries(opened), (std::vector<Listed>{{kIfdTiff, 0x0112},
                                                          {kIfdTiff, 0x8769},
                                                          {kIfdExif, 0x9207},
                                                          {kIfdThumbnail, 0x0112},
                                                          {kIfdThumbnail, 0x8769}}));
}

}  // namespace
}  // namespace vkbtest

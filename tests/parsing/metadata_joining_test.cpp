// Blocks that a JPEG keeps in pieces, put back together: the extension of
// an XMP packet by its chunks' offsets, IPTC image resources over several
// APP13 segments, an ICC profile by its chunks' numbers; and pieces that do
// not fit, left out without failing the Open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "metadata_support.h"
#include "parsing/icc_chunks.h"
#include "parsing/metadata_limits.h"
#include "parsing/photoshop_resources.h"
#include "parsing/xmp_extension.h"

namespace vkbtest {
namespace {

using vkb::MetadataFormat;

// Checks how pieces spread over JPEG segments become whole blocks, or none at all. Some tests
// build segments in memory, wrap them with JpegOf, open them through BlocksOf and compare the
// blocks handed; the others feed XmpExtensions or FindImageResource directly. The table-driven
// tests cut one known byte sequence into ranges, so a join counts only when it gives the same
// bytes back. A rejected set of pieces must leave the other blocks and the Open's result alone.
const std::string kGuid = "0123456789ABCDEF0123456789ABCDEF";
const std::string kOtherGuid = "FEDCBA9876543210FEDCBA9876543210";

// One IFD0 entry is enough Exif for the Open to return 0.
Bytes SmallTiff() {
    TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker");
    return tiff.Build();
}

// The extension's whole: each position tells where it is.
Bytes Whole(size_t size) {
    Bytes whole(size);
    // The letters shift by one with each run of 26 and repeat after 78 bytes. Offsets 0, 100 and
    // 200 start with 'A', 'W' and 'T', so chunks joined in the wrong order do not compare equal.
    for (size_t i = 0; i < size; ++i) whole[i] = static_cast<uint8_t>('A' + i % 26 + (i / 26) % 3);
    return whole;
}

// The defaults fit the 300-byte whole, so a row gives a third value only to claim another length,
// as {100, 200, 400} does.
struct ExtensionChunk {
    uint32_t begin, end;  // of the whole
    uint32_t claimedLength = 300;
    std::string guid = kGuid;
};

struct ExtensionCase {
    const char* name;
    std::vector<ExtensionChunk> chunks;
    bool joined;  // into the 300 bytes
};

// In the row with a hole and an overlap, 0-100, 50-150 and 200-300 add up to the claimed 300
// bytes, yet 150-200 is never filled. Counting bytes is not enough: the ranges must meet end to
// end.
TEST(XmpExtension, ChunksJoinByTheirOffsetsOrTheExtensionIsLeftOut) {
    const std::vector<ExtensionCase> cases = {
        {"in order", {{0, 100}, {100, 200}, {200, 300}}, true},
        {"out of order", {{200, 300}, {0, 100}, {100, 200}}, true},
        {"one chunk", {{0, 300}}, true},
        {"a chunk missing", {{0, 100}, {200, 300}}, false},
        {"the last chunk missing", {{0, 100}, {100, 200}}, false},
        {"overlapping", {{0, 150}, {100, 200}, {200, 300}}, false},
        {"a hole and an overlap of the same size", {{0, 100}, {50, 150}, {200, 300}}, false},
        {"a chunk twice", {{0, 100}, {0, 100}, {100, 200}, {200, 300}}, false},
        {"a chunk past the length", {{0, 100}, {100, 200}, {200, 301}}, false},
        {"lengths that disagree", {{0, 100}, {100, 200, 400}, {200, 300}}, false},
        {"a length past the limit",
         {{0, 300, static_cast<uint32_t>(vkb::limits::kMaxXmpExtensionBytes + 1)}},
         false},
        {"a length of 0", {{0, 0, 0}}, false},
    };
    const Bytes whole = Whole(300);
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Segment> segments = {ExifSegment(SmallTiff()),
                                         XmpSegment("<x:xmpmeta>HasExtendedXMP " + kGuid + "</x:xmpmeta>")};
        for (const ExtensionChunk& chunk : c.chunks) {
            // Both ends are clamped to keep the iterators inside the whole. For 200 to 301 this
            // copies 100 bytes, and the resize adds one 'Z' to make 101.
            Bytes piece(whole.begin() + std::min<size_t>(chunk.begin, whole.size()),
                        whole.begin() + std::min<size_t>(chunk.end, whole.size()));
            piece.resize(chunk.end - chunk.begin, 'Z');  // past the whole's end: more bytes
            segments.push_back(ExtensionSegment(chunk.guid, chunk.claimedLength, chunk.begin, piece));
        }
        const OpenedBlocks opened = BlocksOf(JpegOf(segments));
        EXPECT_EQ(opened.result, 0);
        // The main packet is handed in either case, so a rejected extension leaves one block.
        ASSERT_EQ(opened.blocks.size(), c.joined ? 2u : 1u);
        EXPECT_EQ(opened.blocks[0].format, MetadataFormat::kXmp);
        if (!c.joined) continue;
        EXPECT_EQ(opened.blocks[1].format, MetadataFormat::kXmpExtension);
        EXPECT_EQ(opened.blocks[1].guid, kGuid);
        EXPECT_EQ(opened.blocks[1].bytes, whole);
    }
}

// The chunks of the two GUIDs alternate, and kOtherGuid's second half comes before its first. Its
// block is still expected first, because offsets order bytes only within one GUID. The extensions
// are handed even with no main packet present.
TEST(XmpExtension, EachGuidIsJoinedApartInTheOrderFirstSeen) {
    const Bytes first = Whole(120), second = Text(std::string(80, 'q'));
    const Bytes image = JpegOf({
        ExtensionSegment(kOtherGuid, 80, 40, Bytes(second.begin() + 40, second.end())),
        ExtensionSegment(kGuid, 120, 0, Bytes(first.begin(), first.begin() + 60)),
        ExtensionSegment(kOtherGuid, 80, 0, Bytes(second.begin(), second.begin() + 40)),
        ExtensionSegment(kGuid, 120, 60, Bytes(first.begin() + 60, first.end())),
    });
    const OpenedBlocks opened = BlocksOf(image);
    ASSERT_EQ(opened.blocks.size(), 2u);
    EXPECT_EQ(opened.blocks[0].guid, kOtherGuid);
    EXPECT_EQ(opened.blocks[0].bytes, second);
    EXPECT_EQ(opened.blocks[1].guid, kGuid);
    EXPECT_EQ(opened.blocks[1].bytes, first);
}

TEST(XmpExtension, AChunkTooShortForItsFieldsIsPassedOver) {
    Segment cut = ExtensionSegment(kGuid, 10, 0, Text("0123456789"));
    // A whole header is 75 bytes: 35 of signature, 32 of GUID, then 4 each for the full length and
    // the offset. Keeping 73 cuts the offset in half. The good chunk that follows has the same
    // GUID and must still join.
    cut.payload.resize(35 + 32 + 6);  // the GUID, and part of the lengths
    const OpenedBlocks opened = BlocksOf(JpegOf({cut, ExtensionSegment(kGuid, 10, 0, Text("0123456789"))}));
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].bytes, Text("0123456789"));
}

TEST(XmpExtension, AClaimedLengthCostsOnlyWhatTheChunksHold) {
    // Four GUIDs of the largest length, each with one small chunk: nothing
    // is joined, and nothing near their lengths is held.
    vkb::XmpExtensions extensions;
    for (char c : std::string("ABCD")) {
        const std::string guid(32, c);
        // Each chunk covers only bytes 1000 to 1009 of its claimed length, so no GUID can be
        // completed. The span's fixed extent needs a guid of exactly 32 bytes.
        extensions.Add(std::span<const uint8_t, 32>(reinterpret_cast<const uint8_t*>(guid.data()), 32),
                       static_cast<uint32_t>(vkb::limits::kMaxXmpExtensionBytes), 1000, Bytes(10, 1));
    }
    EXPECT_TRUE(extensions.Join().empty());
}

struct IccChunk {
    uint8_t sequence, count;
    size_t begin, end;  // of the profile
};

struct IccCase {
    const char* name;
    std::vector<IccChunk> chunks;
    bool joined;
};

// Two rows have as many chunks as their count and all 600 bytes, and fail only on their numbers:
// 1, 1 of 2 and 1, 1, 3 of 3.
TEST(IccChunks, ChunksJoinByTheirNumbersOrTheProfileIsLeftOut) {
    const std::vector<IccCase> cases = {
        {"one chunk", {{1, 1, 0, 600}}, true},
        {"in order", {{1, 3, 0, 200}, {2, 3, 200, 400}, {3, 3, 400, 600}}, true},
        {"out of order", {{3, 3, 400, 600}, {1, 3, 0, 200}, {2, 3, 200, 400}}, true},
        {"a chunk missing", {{1, 3, 0, 200}, {3, 3, 400, 600}}, false},
        {"a number twice", {{1, 2, 0, 300}, {1, 2, 300, 600}}, false},
        {"a number twice, one missing", {{1, 3, 0, 200}, {1, 3, 200, 400}, {3, 3, 400, 600}}, false},
        {"counts that disagree", {{1, 2, 0, 300}, {2, 3, 300, 600}}, false},
        {"number 0", {{0, 1, 0, 600}}, false},
        {"a number past the count", {{2, 1, 0, 600}}, false},
        {"more chunks than the count", {{1, 1, 0, 600}, {1, 1, 0, 600}}, false},
    };
    const Bytes profile = FakeProfile(600);
    for (const IccCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Segment> segments = {ExifSegment(SmallTiff())};
        for (const IccChunk& chunk : c.chunks)
            segments.push_back(IccSegment(chunk.sequence, chunk.count,
                                          Bytes(profile.begin() + chunk.begin, profile.begin() + chunk.end)));
        const OpenedBlocks opened = BlocksOf(JpegOf(segments));
        EXPECT_EQ(opened.result, 0);
        // With no XMP packet here, a rejected profile leaves no block at all.
        ASSERT_EQ(opened.blocks.size(), c.joined ? 1u : 0u);
        if (!c.joined) continue;
        EXPECT_EQ(opened.blocks[0].format, MetadataFormat::kIccProfile);
        EXPECT_EQ(opened.blocks[0].bytes, profile);
    }
}

TEST(PhotoshopResources, TheIptcResourceIsFoundBehindOthersWithNamesAndPads) {
    const Bytes iim = IimStream("Harbour");  // odd: a pad byte follows
    // The name "ab" takes a length byte, two letters and a pad, and the three data bytes of 0x0425
    // need a pad too. A walk that misses either one lands off the next resource's marker.
    const Bytes resources =
        Join({ImageResource(0x03ED, Bytes(16, 1)), ImageResource(0x0425, Bytes(3, 2), "ab"),
              ImageResource(0x0404, iim, "odd"), ImageResource(0x040C, Bytes(5, 3))});
    const auto found = vkb::FindImageResource(resources, vkb::kIptcResourceId);
    ASSERT_TRUE(found);
    EXPECT_EQ(Bytes(found->begin(), found->end()), iim);
    EXPECT_FALSE(vkb::FindImageResource(resources, 0x0409));
}

TEST(PhotoshopResources, AWalkStopsAtAResourceThatIsNotWhole) {
    const Bytes iim = IimStream("Harbour");
    Bytes resources = Join({ImageResource(0x0404, iim)});
    // Three bytes are more than a pad could account for, so some of the data is missing too.
    resources.resize(resources.size() - 3);  // the data cut short
    EXPECT_FALSE(vkb::FindImageResource(resources, vkb::kIptcResourceId));
    Bytes unmarked = Join({ImageResource(0x03ED, Bytes(4, 0)), ImageResource(0x0404, iim)});
    // Only the first resource loses its marker. The IPTC one behind it is intact but must not be
    // found, since the walk does not search for a later marker.
    unmarked[0] = 'X';
    EXPECT_FALSE(vkb::FindImageResource(unmarked, vkb::kIptcResourceId));
    // The last resource's pad byte may be missing.
    const Bytes odd = IimStream("Harbou");
    Bytes unpadded = ImageResource(0x0404, odd);
    unpadded.pop_back();
    EXPECT_TRUE(vkb::FindImageResource(unpadded, vkb::kIptcResourceId));
}

TEST(PhotoshopResources, ResourcesSplitOverTwoSegmentsAreJoinedFirst) {
    const Bytes iim = IimStream("Split over two");
    const Bytes resources = Join({ImageResource(0x03ED, Bytes(16, 1)), ImageResource(0x0404, iim)});
    // Cut inside the IPTC resource's header, as a writer at its segment's
    // size limit does.
    const size_t cut = 28 + 6;
    // The first resource takes 28 bytes: 4 of marker, 2 of id, 2 of empty name, 4 of size and 16
    // of data. The 6 more are the next one's marker and id. The other APP1 shows that the two
    // pieces need not be adjacent.
    const Bytes image = JpegOf({ExifSegment(SmallTiff()),
                                PhotoshopSegment(Bytes(resources.begin(), resources.begin() + cut)),
                                {0xE1, Text("other APP1")},
                                PhotoshopSegment(Bytes(resources.begin() + cut, resources.end()))});
    const OpenedBlocks opened = BlocksOf(image);
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].format, MetadataFormat::kIptc);
    EXPECT_EQ(opened.blocks[0].bytes, iim);
    // The first segment alone holds no whole IPTC resource.
    const OpenedBlocks alone =
        BlocksOf(JpegOf({PhotoshopSegment(Bytes(resources.begin(), resources.begin() + cut))}));
    EXPECT_TRUE(alone.blocks.empty());
}

}  // namespace
}  // namespace vkbtest

// Where each container keeps its metadata blocks, in files built by hand:
// what each yields, and blocks that are damaged, past their limit or past
// their chunk's end, left out while the Exif still opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata_support.h"
#include "parsing/metadata_limits.h"

namespace vkbtest {
namespace {

using vkb::MetadataFormat;

// 62 bytes. The even length means its RIFF chunk takes no pad byte, and the PNG test tells it from
// the limit-sized packet by this length.
const std::string kPacket = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta/>";

// A Make and an Orientation, enough for the container around it to open with result 0. Tests that
// want "no Exif" leave it out and expect VKB_E_NOT_EXIF.
Bytes SmallTiff(Order order = Order::kLittle) {
    TiffBuilder tiff(order);
    tiff.Ifd0().Ascii(0x010F, "Maker").Short(0x0112, {1});
    return tiff.Build();
}

// Keeps the order in which the blocks were handed on, so a comparison with the result checks order
// and duplicates as well as presence.
std::vector<MetadataFormat> Formats(const OpenedBlocks& opened) {
    std::vector<MetadataFormat> formats;
    for (const SeenBlock& block : opened.blocks) formats.push_back(block.format);
    return formats;
}

// --- JPEG ---------------------------------------------------------------

TEST(JpegMetadata, SegmentsBehindTheExifAreFoundAndTheImageDataIsNotLookedInto) {
    const Bytes profile = FakeProfile(300), iim = IimStream("Name");
    // Marker 0xDA starts the scan; image data follows it, so the search for metadata segments has
    // to end there.
    const Segment startOfScan{0xDA, Bytes(10, 0)};
    // The packet and the profile behind the scan are well formed, so only their place keeps them
    // out. The late packet has a text of its own and could not pass for kPacket.
    const Bytes image =
        JpegOf({ExifSegment(SmallTiff()), XmpSegment(kPacket), PhotoshopSegment(ImageResource(0x0404, iim)),
                IccSegment(1, 1, profile), startOfScan, XmpSegment("<behind the image data/>"),
                IccSegment(1, 1, profile)});
    const OpenedBlocks opened = BlocksOf(image);
    EXPECT_EQ(opened.result, 0);
    ASSERT_EQ(Formats(opened),
              (std::vector{MetadataFormat::kXmp, MetadataFormat::kIptc, MetadataFormat::kIccProfile}));
    EXPECT_EQ(opened.blocks[0].bytes, Text(kPacket));
    // The IPTC block is the content of resource 0x0404 alone, without the Photoshop identifier or
    // the resource's own header.
    EXPECT_EQ(opened.blocks[1].bytes, iim);
    EXPECT_EQ(opened.blocks[2].bytes, profile);
}

// An identifier counts only with its terminating NUL, so the first APP1 must not use up the place
// of the first packet. The Photoshop segment has a full identifier but no resources behind it, and
// yields nothing.
TEST(JpegMetadata, TheFirstPacketIsTheFilesAndIdentifiersMustMatchWhole) {
    const Bytes image = JpegOf({{0xE1, Text("http://ns.adobe.com/xap/1.0/")},  // no NUL
                                XmpSegment(kPacket),
                                XmpSegment("<stale/>"),
                                {0xE2, Text("ICC_PROFILE")},  // no NUL, no numbers
                                {0xED, Text(std::string("Photoshop 3.0\0", 14))}});
    const OpenedBlocks opened = BlocksOf(image);
    // There is no Exif segment, yet the packet is still handed on: finding blocks does not depend
    // on the Exif being there.
    EXPECT_EQ(opened.result, VKB_E_NOT_EXIF);
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].bytes, Text(kPacket));
}

TEST(JpegMetadata, ASegmentCutByTheEndOfTheFileIsLeftOut) {
    Bytes image = JpegOf({ExifSegment(SmallTiff()), XmpSegment(kPacket)});
    // EOI takes 2 of the 10 bytes, so the packet loses its last 8 while the segment's length still
    // claims them. The Exif segment before it is whole, which is why the open succeeds.
    image.resize(image.size() - 10);  // EOI and the packet's end
    const OpenedBlocks opened = BlocksOf(image);
    EXPECT_EQ(opened.result, 0);
    EXPECT_TRUE(opened.blocks.empty());
}

// --- TIFF ---------------------------------------------------------------

TEST(TiffMetadata, IfdZerosTagsYieldTheirBlocksInEitherByteOrder) {
    const Bytes iim = IimStream("A TIFF"), profile = FakeProfile(700);
    for (const Order order : {Order::kLittle, Order::kBig}) {
        SCOPED_TRACE(order == Order::kBig ? "MM" : "II");
        TiffBuilder tiff(order);
        Bytes iimWords = iim;
        // Rounds up to a multiple of four: 13 bytes become 16, and 16 stay 16. The entry's count
        // is then the number of LONGs, not of bytes.
        iimWords.resize((iim.size() + 3) / 4 * 4, 0);  // LONG: whole words
        tiff.Ifd0()
            .Ascii(0x010F, "Maker")
            .Byte(700, Text(kPacket))
            .Typed(33723, 4, static_cast<uint32_t>(iimWords.size() / 4), iimWords)
            .Undefined(34675, profile);
        const OpenedBlocks opened = BlocksOf(tiff.Build());
        EXPECT_EQ(opened.result, 0);
        ASSERT_EQ(Formats(opened),
                  (std::vector{MetadataFormat::kXmp, MetadataFormat::kIptc, MetadataFormat::kIccProfile}));
        EXPECT_EQ(opened.blocks[0].bytes, Text(kPacket));
        // The padding zeros stay in the block, because the count in words cannot tell them from
        // data. The expected bytes are the same for II and MM: the LONGs are taken as plain bytes
        // and not swapped.
        EXPECT_EQ(opened.blocks[1].bytes, iimWords);
        EXPECT_EQ(opened.blocks[2].bytes, profile);
    }
}

TEST(TiffMetadata, PhotoshopResourcesGiveTheIptcWhenTagIptcIsAbsentAndNotTwice) {
    const Bytes iim = IimStream("From resources");
    // The IPTC resource comes second, so the reader must step over 0x03ED by its length to reach
    // it.
    const Bytes resources = Join({ImageResource(0x03ED, Bytes(16, 1)), ImageResource(0x0404, iim)});
    TiffBuilder alone;
    alone.Ifd0().Ascii(0x010F, "Maker").Undefined(34377, resources);
    OpenedBlocks opened = BlocksOf(alone.Build());
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].format, MetadataFormat::kIptc);
    EXPECT_EQ(opened.blocks[0].bytes, iim);

    // With both sources present the tag wins. The two streams carry different names, so the
    // comparison shows which was taken, and the size of 1 shows that the resources did not add a
    // second block.
    TiffBuilder both;
    both.Ifd0()
        .Ascii(0x010F, "Maker")
        .Undefined(33723, IimStream("From the tag"))
        .Undefined(34377, resources);
    opened = BlocksOf(both.Build());
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].bytes, IimStream("From the tag"));
}

TEST(TiffMetadata, AValueLargerThanTheWalkKeepsIsReadWhole) {
    std::string packet = kPacket;
    // 200000 bytes exceed the 65535 that the directory walk stores of a value, so the packet
    // cannot come from the stored entry and has to be read from the file itself.
    packet.resize(200000, ' ');
    TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker").Undefined(700, Text(packet));
    const OpenedBlocks opened = BlocksOf(tiff.Build());
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].bytes.size(), packet.size());
}

TEST(TiffMetadata, ValuesPastTheFileOrTheLimitOrOfOtherTypesAreLeftOut) {
    TiffBuilder tiff;
    // The profile's offset also tests overflow: 0xFFFFFFF0 + 100 is 0x100000054, which in 32 bits
    // wraps to 0x54, an end that would seem to lie near the start of the file. The range check
    // must not be done on the wrapped sum.
    tiff.Ifd0()
        .Ascii(0x010F, "Maker")
        .RawEntry(700, 7, 5000, 0x100)        // runs past the end of the file
        .RawEntry(34675, 7, 100, 0xFFFFFFF0)  // starts past it
        .Ascii(33723, "IPTC as ASCII")        // not a type IPTC is kept in
        .Typed(34377, 4, 1, Bytes(4, 0x38));  // resources as LONG
    OpenedBlocks opened = BlocksOf(tiff.Build());
    EXPECT_EQ(opened.result, 0);
    EXPECT_TRUE(opened.blocks.empty());

    // A packet of the limit is read; one byte more is not.
    for (const size_t size : {vkb::limits::kMaxMetadataBlockBytes, vkb::limits::kMaxMetadataBlockBytes + 1}) {
        SCOPED_TRACE(size);
        TiffBuilder large;
        large.Ifd0().Ascii(0x010F, "Maker").Undefined(700, Bytes(size, ' '));
        opened = BlocksOf(large.Build());
        EXPECT_EQ(opened.result, 0);
        // The limit is inclusive: a block of exactly kMaxMetadataBlockBytes is handed on, and a
        // larger one is dropped whole, not shortened.
        EXPECT_EQ(opened.blocks.size(), size <= vkb::limits::kMaxMetadataBlockBytes ? 1u : 0u);
    }
}

// The same tags yield blocks when the TIFF is the file itself. In a JPEG the blocks have segments
// of their own, so IFD0 of the embedded TIFF is read for its Exif only.
TEST(TiffMetadata, TheTiffInsideAJpegsExifIsNotAPlaceForBlocks) {
    TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker").Undefined(700, Text(kPacket)).Undefined(34675, FakeProfile(100));
    const OpenedBlocks opened = BlocksOf(WrapInJpeg(tiff.Build()));
    EXPECT_EQ(opened.result, 0);
    EXPECT_TRUE(opened.blocks.empty());
}

// --- PNG ----------------------------------------------------------------

Bytes PngWith(const std::vector<Bytes>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    // Width and height of 1, then bit depth 8 and zeros for colour type, compression, filter and
    // interlace: the 13 bytes IHDR must have. No IDAT follows, since the tests need only the chunk
    // structure.
    PutBig(header, 1, 4);
    PutBig(header, 1, 4);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    out = Join({out, PngChunk("IHDR", header)});
    for (const Bytes& chunk : chunks) out = Join({out, chunk});
    return Join({out, PngChunk("IEND", {})});
}

Bytes XmpText(const Bytes& text, uint8_t compressed, const std::string& keyword = "XML:com.adobe.xmp",
              uint8_t method = 0) {
    // The 0 before the flag ends the keyword; the language and the translated keyword end with a
    // NUL each. Any nonzero `compressed` deflates the text, so the case with flag 2 holds a sound
    // stream and is refused for its flag alone.
    return PngChunk("iTXt", Join({Text(keyword), Bytes{0, compressed, method}, Text("en"), Bytes{0},
                                  Text("XMP"), Bytes{0}, compressed ? ZlibCompress(text) : text}));
}

Bytes IccpChunk(const Bytes& zlib, uint8_t method = 0) {
    // The profile's name and its NUL, the method byte, then the stream. The caller compresses, so
    // that a test can pass a damaged or shortened stream.
    return PngChunk("iCCP", Join({Text("ICC profile"), Bytes{0, method}, zlib}));
}

struct PngCase {
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<MetadataFormat> formats;
};

TEST(PngMetadata, TextAndProfileChunksAreInflatedWithinTheirLimit) {
    const Bytes profile = FakeProfile(900);
    Bytes broken = ZlibCompress(profile);
    // One changed byte in the middle either breaks the decoding or leaves a wrong Adler-32 at the
    // stream's end. Both must drop the profile, not hand on altered bytes.
    broken[broken.size() / 2] ^= 0xFF;
    // The runs of spaces deflate to small chunks, so the two limit cases measure the inflated size
    // and not the chunk's length in the file.
    const std::vector<PngCase> cases = {
        {"plain packet", {XmpText(Text(kPacket), 0)}, {MetadataFormat::kXmp}},
        {"compressed packet", {XmpText(Text(kPacket), 1)}, {MetadataFormat::kXmp}},
        {"another keyword", {XmpText(Text(kPacket), 0, "XML:com.other")}, {}},
        {"a packet of an unknown compression method",
         {XmpText(Text(kPacket), 1, "XML:com.adobe.xmp", 1)},
         {}},
        {"a compressed flag that is neither 0 nor 1", {XmpText(Text(kPacket), 2)}, {}},
        {"a profile", {IccpChunk(ZlibCompress(profile))}, {MetadataFormat::kIccProfile}},
        {"a profile's stream damaged, the packet kept",
         {IccpChunk(broken), XmpText(Text(kPacket), 1)},
         {MetadataFormat::kXmp}},
        {"a profile's stream cut short", {IccpChunk(Bytes(broken.begin(), broken.begin() + 20))}, {}},
        {"an unknown compression method", {IccpChunk(ZlibCompress(profile), 1)}, {}},
        {"a packet that inflates past the limit",
         {XmpText(Bytes(vkb::limits::kMaxMetadataBlockBytes + 1, ' '), 1)},
         {}},
        {"a packet that inflates to the limit",
         {XmpText(Bytes(vkb::limits::kMaxMetadataBlockBytes, ' '), 1)},
         {MetadataFormat::kXmp}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedBlocks opened = BlocksOf(PngWith(c.chunks));
        // PngWith adds no eXIf chunk, so the result is the same whether or not a block was found.
        EXPECT_EQ(opened.result, VKB_E_NOT_EXIF);
        ASSERT_EQ(Formats(opened), c.formats);
        for (const SeenBlock& block : opened.blocks) {
            if (block.format == MetadataFormat::kIccProfile) {
                EXPECT_EQ(block.bytes, profile);
            } else if (block.bytes.size() == kPacket.size()) {
                EXPECT_EQ(block.bytes, Text(kPacket));
            } else {
                EXPECT_EQ(block.bytes, Bytes(vkb::limits::kMaxMetadataBlockBytes, ' '));
            }
        }
    }
}

TEST(PngMetadata, AChunkPastTheEndOfTheFileIsNotRead) {
    Bytes image = PngWith({XmpText(Text(kPacket), 0)});
    // IEND is 12 bytes (length, type, CRC), and the other 4 are the packet chunk's CRC. The text
    // itself is still complete in the file, but a chunk counts only if it fits with its CRC.
    image.resize(image.size() - 16);  // IEND and the packet chunk's CRC
    EXPECT_TRUE(BlocksOf(image).blocks.empty());
}

// --- WebP ---------------------------------------------------------------

Bytes RiffChunk(const std::string& type, const Bytes& data) {
    Bytes out = Text(type);
    // The size field leaves out the pad byte: 333 bytes of data are declared as 333 but take 334,
    // and a reader must skip the extra one to find the next chunk.
    PutLittle(out, data.size(), 4);
    out = Join({out, data});
    if (data.size() % 2) out.push_back(0);
    return out;
}

Bytes WebpWith(const std::vector<Bytes>& chunks, int64_t formSizeChange = 0) {
    // The VP8X flags are all zero although ICCP, EXIF and XMP chunks may follow, so the blocks
    // must be found by walking the chunks, not by trusting the flags.
    Bytes form = Join({Text("WEBP"), RiffChunk("VP8X", Bytes(10, 0))});
    for (const Bytes& chunk : chunks) form = Join({form, chunk});
    Bytes out = Text("RIFF");
    // The RIFF size counts from "WEBP" and not the 8 bytes before it. `formSizeChange` alters only
    // this number, never the bytes; the sum is signed so that a negative change works.
    PutLittle(out, static_cast<uint64_t>(static_cast<int64_t>(form.size()) + formSizeChange), 4);
    return Join({out, form});
}

TEST(WebpMetadata, XmpAndIccpChunksAreHandedAndNotPastTheForm) {
    const Bytes profile = FakeProfile(333);  // odd: a pad byte follows
    OpenedBlocks opened = BlocksOf(WebpWith(
        {RiffChunk("ICCP", profile), RiffChunk("EXIF", SmallTiff()), RiffChunk("XMP ", Text(kPacket))}));
    EXPECT_EQ(opened.result, 0);
    ASSERT_EQ(Formats(opened), (std::vector{MetadataFormat::kIccProfile, MetadataFormat::kXmp}));
    EXPECT_EQ(opened.blocks[0].bytes, profile);
    EXPECT_EQ(opened.blocks[1].bytes, Text(kPacket));

    // A form that ends inside the XMP chunk: the chunk is not the form's.
    opened = BlocksOf(WebpWith({RiffChunk("ICCP", profile), RiffChunk("XMP ", Text(kPacket))}, -10));
    // The declared form stops 10 bytes early, with 52 of the packet's 62 bytes inside. The chunk
    // is complete in the file, but the form's end is what bounds it.
    ASSERT_EQ(Formats(opened), (std::vector{MetadataFormat::kIccProfile}));
}

// --- JPEG XL and CR3 ----------------------------------------------------

TEST(BoxMetadata, JpegXlXmlAndBrotliBoxes) {
    const Bytes exif = OffsetPrefixed(SmallTiff());
    // A 'brob' box holds the type of the box it replaces as four plain bytes, and the Brotli
    // stream only after them.
    Bytes brob = Join({Text("xml "), BrotliCompress(Text(kPacket))});
    OpenedBlocks opened = BlocksOf(Join({WrapInJxl(exif), IsoBox("xml ", Text(kPacket))}));
    EXPECT_EQ(opened.result, 0);
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].bytes, Text(kPacket));

    opened = BlocksOf(Join({WrapInJxl(exif, true), IsoBox("brob", brob)}));
    EXPECT_EQ(opened.result, 0);
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].format, MetadataFormat::kXmp);
    EXPECT_EQ(opened.blocks[0].bytes, Text(kPacket));

    // A damaged Brotli stream, a 'brob' of another type, a box past the file.
    Bytes damaged = brob;
    // Cut before the box is built, so the box is sound and only its stream is incomplete.
    // `pastTheEnd` is cut after building, so its size field claims 5 bytes more than the file has.
    damaged.resize(damaged.size() - 4);
    Bytes pastTheEnd = IsoBox("xml ", Text(kPacket));
    pastTheEnd.resize(pastTheEnd.size() - 5);
    for (const Bytes& box :
         {IsoBox("brob", damaged), IsoBox("brob", Join({Text("jumb"), BrotliCompress(Text(kPacket))})),
          pastTheEnd}) {
        opened = BlocksOf(Join({WrapInJxl(exif), box}));
        EXPECT_EQ(opened.result, 0);
        EXPECT_TRUE(opened.blocks.empty());
    }
}

TEST(BoxMetadata, ABrotliPacketPastTheLimitIsLeftOutOneAtItIsNot) {
    const Bytes exif = OffsetPrefixed(SmallTiff());
    for (const size_t size : {vkb::limits::kMaxMetadataBlockBytes, vkb::limits::kMaxMetadataBlockBytes + 1}) {
        SCOPED_TRACE(size);
        // Spaces compress to very little, so the box is small in both rounds and the limit is met
        // only while decompressing.
        const Bytes brob = Join({Text("xml "), BrotliCompress(Bytes(size, ' '), 1)});
        const OpenedBlocks opened = BlocksOf(Join({WrapInJxl(exif), IsoBox("brob", brob)}));
        EXPECT_EQ(opened.result, 0);
        ASSERT_EQ(opened.blocks.size(), size <= vkb::limits::kMaxMetadataBlockBytes ? 1u : 0u);
        if (!opened.blocks.empty()) {
            EXPECT_EQ(opened.blocks[0].bytes.size(), size);
        }
    }
}

TEST(BoxMetadata, Cr3XmpUuidBox) {
    // The 16 bytes that a 'uuid' box must begin with for the rest of it to be taken as the XMP
    // packet.
    const Bytes uuid = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                        0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};
    Bytes otherUuid = uuid;
    // One bit differs in the last byte, so a comparison of fewer than 16 bytes would take this
    // box. It stands first in the file with a text of its own, which would then show up as the
    // wrong packet.
    otherUuid[15] ^= 1;
    const Bytes cr3 = WrapInCr3({{"CMT1", SmallTiff()}});
    OpenedBlocks opened = BlocksOf(Join({cr3, IsoBox("uuid", Join({otherUuid, Text("<other/>")})),
                                         IsoBox("uuid", Join({uuid, Text(kPacket)}))}));
    EXPECT_EQ(opened.result, 0);
    ASSERT_EQ(opened.blocks.size(), 1u);
    EXPECT_EQ(opened.blocks[0].bytes, Text(kPacket));
}

// --- HEIF ---------------------------------------------------------------

struct HeifMetadataLayout {
    // The content type by which a 'mime' item is known to hold XMP.
    std::string contentType = "application/rdf+xml";
    // The four characters that open 'colr'. The profile's bytes follow whatever the type is, so
    // with "nclx" only the type keeps them from being read as a profile.
    std::string colourType = "prof";
    uint32_t profileItem = 1;        // the item the 'colr' property is associated with
    uint32_t primaryItem = 1;        // 'pitm'
    uint64_t extentLengthExtra = 0;  // added to the XMP item's extent length
};

// 'ftyp'; 'meta' with 'hdlr', 'pitm', 'iinf' (an image item 1, a 'mime'
// item 2), 'iloc' (item 2 in 'mdat'), 'iprp' ('ipco' with 'ispe' and
// 'colr', 'ipma'); 'mdat' with the packet.
Bytes HeifWith(const Bytes& packet, const Bytes& profile, const HeifMetadataLayout& layout = {}) {
    Bytes ftyp = Text("heic");
    PutBig(ftyp, 0, 4);
    ftyp = Join({ftyp, Text("mif1heic")});
    const Bytes hdlr = IsoFullBox("hdlr", 0, 0, Join({Bytes(4, 0), Text("pict"), Bytes(12, 0), Bytes{0}}));
    Bytes pitmContent;
    PutBig(pitmContent, layout.primaryItem, 2);
    const Bytes pitm = IsoFullBox("pitm", 0, 0, pitmContent);
    Bytes image = {0, 1, 0, 0};
    image = Join({image, Text("hvc1"), Bytes{0}});
    // Both 'infe' contents start with a 2-byte item number and a 2-byte protection index of 0,
    // then the item type and an empty name. Only a 'mime' item goes on with a content type.
    Bytes mime = {0, 2, 0, 0};
    mime = Join({mime, Text("mime"), Bytes{0}, Text(layout.contentType), Bytes{0}});
    Bytes iinfContent;
    PutBig(iinfContent, 2, 2);
    iinfContent = Join({iinfContent, IsoFullBox("infe", 2, 0, image), IsoFullBox("infe", 2, 0, mime)});
    const Bytes iinf = IsoFullBox("iinf", 0, 0, iinfContent);
    Bytes colr = Join({Text(layout.colourType), profile});
    // The order here sets the indexes that 'ipma' uses: 'ispe' is 1 and 'colr' is 2.
    const Bytes ipco = IsoBox("ipco", Join({IsoFullBox("ispe", 0, 0, Bytes(8, 0)), IsoBox("colr", colr)}));
    // Item 1 has 'ispe' (essential: 0x80 | index 1); 'colr' (index 2)
    // goes to the profile's item, which may be another.
    Bytes ipmaContent;
    const bool ownProfile = layout.profileItem == 1;
    // The entry count must match what follows: one entry when item 1 has both properties, two when
    // 'colr' goes to another item. Entry {2, 0x81, 0x02} means two associations, index 1 essential
    // and index 2 not.
    PutBig(ipmaContent, ownProfile ? 1 : 2, 4);
    PutBig(ipmaContent, 1, 2);
    ipmaContent = Join({ipmaContent, ownProfile ? Bytes{2, 0x81, 0x02} : Bytes{1, 0x81}});
    if (!ownProfile) {
        PutBig(ipmaContent, layout.profileItem, 2);
        ipmaContent = Join({ipmaContent, Bytes{1, 0x02}});
    }
    const Bytes iprp = IsoBox("iprp", Join({ipco, IsoFullBox("ipma", 0, 0, ipmaContent)}));
    // iloc version 0: offset and length of 4 bytes, no base offset.
    auto iloc = [&](uint32_t offset) {
        // 0x44 gives offsets and lengths 4 bytes each, and 0x00 a base offset of none.
        Bytes content = {0x44, 0x00};
        PutBig(content, 1, 2);  // one item
        PutBig(content, 2, 2);  // item 2
        PutBig(content, 0, 2);  // data reference
        PutBig(content, 1, 2);  // one extent
        PutBig(content, offset, 4);
        // 'mdat' is the last box and the packet ends the file, so any extra length runs past the
        // end: with 100, the extent claims 162 bytes where 62 exist.
        PutBig(content, packet.size() + layout.extentLengthExtra, 4);
        return IsoFullBox("iloc", 0, 0, content);
    };
    auto meta = [&](uint32_t offset) {
        return IsoFullBox("meta", 0, 0, Join({hdlr, pitm, iinf, iloc(offset), iprp}));
    };
    // A first pass with offset 0 only measures. The offset field is 4 bytes whatever its value, so
    // the final 'meta' has the same size; the packet then starts 8 bytes further on, behind the
    // header of 'mdat'.
    const Bytes head = Join({IsoBox("ftyp", ftyp), meta(0)});
    const uint32_t offset = static_cast<uint32_t>(head.size() + 8);
    return Join({IsoBox("ftyp", ftyp), meta(offset), IsoBox("mdat", packet)});
}

struct HeifCase {
    const char* name;
    HeifMetadataLayout layout;
    std::vector<MetadataFormat> formats;
};

TEST(HeifMetadata, TheXmpItemAndThePrimaryItemsProfile) {
    const Bytes profile = FakeProfile(400);
    // The profile hangs on the primary item and the packet does not: with primary item 9, which
    // has no associations, only the profile is lost. A bad extent likewise costs only the packet.
    const std::vector<HeifCase> cases = {
        {"both", {}, {MetadataFormat::kXmp, MetadataFormat::kIccProfile}},
        {"an unrestricted profile",
         {.colourType = "rICC"},
         {MetadataFormat::kXmp, MetadataFormat::kIccProfile}},
        {"colour as numbers, no profile", {.colourType = "nclx"}, {MetadataFormat::kXmp}},
        {"a mime item of another type", {.contentType = "text/plain"}, {MetadataFormat::kIccProfile}},
        {"the profile of another item", {.profileItem = 2}, {MetadataFormat::kXmp}},
        {"no primary item listed", {.primaryItem = 9}, {MetadataFormat::kXmp}},
        {"an extent past the end of the file", {.extentLengthExtra = 100}, {MetadataFormat::kIccProfile}},
    };
    for (const HeifCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedBlocks opened = BlocksOf(HeifWith(Text(kPacket), profile, c.layout));
        EXPECT_EQ(opened.result, VKB_E_NOT_EXIF);
        // XMP is expected first although its bytes lie in 'mdat', behind the profile in 'meta':
        // the order is the reader's, not that of the file.
        ASSERT_EQ(Formats(opened), c.formats);
        for (const SeenBlock& block : opened.blocks)
            EXPECT_EQ(block.bytes, block.format == MetadataFormat::kXmp ? Text(kPacket) : profile);
    }
}

}  // namespace
}  // namespace vkbtest

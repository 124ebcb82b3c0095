// Containers around TIFF data: each one's Exif is found by its signature and
// walked exactly as the same TIFF structure in a JPEG file is.
#include <gtest/gtest.h>

#include <functional>

#include "container_support.h"
#include "parsing/container_detect.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

using vkb::Container;

// Each case writes its bytes to a file and asks DetectContainer alone, so no directory is walked
// here. kNone does not mean the file can't be opened: a JPEG and a bare TIFF get it too, and both
// open with result 0 in the tests further down.
TEST(ContainerDetectionTest, SignaturesAndBrands) {
    // Builds a file-type box: the four characters of the major brand, four zero bytes as the minor
    // version, then the compatible brands of four characters each. With "avis" and no compatible
    // brands the content is just 8 bytes, which must still be enough to detect AVIF.
    auto ftyp = [](const std::string& major, const std::vector<std::string>& compatible) {
        Bytes content(major.begin(), major.end());
        PutBig(content, 0, 4);
        for (const auto& brand : compatible) content.insert(content.end(), brand.begin(), brand.end());
        Bytes file = IsoBox("ftyp", content);
        // The zeros make the file longer than its file-type box, so the brand list has to end at
        // the box's own size and not at the end of the file.
        file.resize(file.size() + 32, 0);
        return file;
    };
    // Several rows fix which brand wins when they disagree. "mif1" with "avif" behind it is AVIF
    // although the general HEIF brand comes first, and "mp42" with "heic" behind it is HEIF
    // although the major brand is a video's. The box of size 12 names "heic" but ends before the
    // minor version (8 header bytes plus 4), so its brand does not count.
    const struct {
        const char* what;
        Bytes head;
        Container expected;
    } cases[] = {
        {"HEIC", ftyp("heic", {"mif1", "heic"}), Container::kHeif},
        {"HEIF by a compatible brand", ftyp("xxxx", {"isom", "mif1"}), Container::kHeif},
        {"AVIF", ftyp("avif", {"mif1", "miaf"}), Container::kAvif},
        {"AVIF sequence", ftyp("avis", {}), Container::kAvif},
        {"AVIF behind a general brand", ftyp("mif1", {"miaf", "avif"}), Container::kAvif},
        {"each of heix heim heis hevc msf1", ftyp("isom", {"heix", "heim", "heis", "hevc", "msf1"}),
         Container::kHeif},
        {"CR3", ftyp("crx ", {"crx ", "isom"}), Container::kCr3},
        {"an MP4 video", ftyp("isom", {"iso2", "mp41"}), Container::kMp4},
        {"an M4V video", ftyp("M4V ", {"M4V ", "isom"}), Container::kMp4},
        {"a 3GP video", ftyp("3gp6", {"3gp6", "isom"}), Container::kMp4},
        {"a QuickTime movie", ftyp("qt  ", {"qt  "}), Container::kMov},
        {"a QuickTime movie without a file-type box", IsoBox("moov", Bytes(8, 0)), Container::kMov},
        {"an old movie that starts with its media data", IsoBox("mdat", Bytes(8, 0)), Container::kMov},
        {"HEIF brands win over a video's", ftyp("mp42", {"isom", "heic"}), Container::kHeif},
        {"a file-type box shorter than its fields",
         Bytes{0, 0, 0, 12, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, Container::kNone},
        {"PNG", WrapInPng({}), Container::kPng},
        {"WebP", WrapInWebp({}), Container::kWebp},
        {"RIFF of another form", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, Container::kNone},
        {"JPEG XL container", WrapInJxl({}), Container::kJxl},
        {"JPEG XL codestream", Bytes{0xFF, 0x0A, 0xFA, 0x1F}, Container::kJxlCodestream},
        {"JPEG", WrapInJpeg(Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}), Container::kNone},
        {"TIFF", Bytes{'M', 'M', 0, 42, 0, 0, 0, 8}, Container::kNone},
        {"empty", Bytes{}, Container::kNone},
        {"a PNG signature cut short", Bytes{0x89, 'P', 'N', 'G'}, Container::kNone},
    };
    // A file that can't be opened ends the whole test, while a wrong answer only marks its own
    // case and the later ones still run.
    for (const auto& c : cases) {
        vkb::SourceFile file;
        ASSERT_TRUE(file.Open(WriteTempFile("detect.bin", c.head))) << c.what;
        EXPECT_EQ(vkb::DetectContainer(file), c.expected) << c.what;
    }
}

// Each container wraps the same TIFF structure; each gives exactly the
// entries the JPEG file gives, in both byte orders.
TEST(ContainerTest, EveryContainerGivesTheEntriesOfTheJpeg) {
    using Wrap = std::function<Bytes(const Bytes&)>;
    // Turns a layout into a wrapping function. The inner lambda has to hold the layout by value,
    // because the parameter is gone by the time the table's function is called.
    auto heif = [](HeifLayout layout) {
        return [layout](const Bytes& t) { return WrapInHeif(OffsetPrefixed(t), layout); };
    };
    HeifLayout avif;
    avif.brand = "avif";
    HeifLayout inIdat;
    // Both fields belong together: the item location box has a construction method only from
    // version 1 on, and method 1 makes the extents count from the 'idat' box instead of from the
    // start of the file.
    inIdat.ilocVersion = 1;
    inIdat.constructionMethod = 1;
    HeifLayout pieces;
    // The item's bytes are split over three extents, so the TIFF structure is whole only after
    // they are joined in order.
    pieces.extents = 3;
    const struct {
        const char* what;
        // std::function lets the rows mix the capturing lambdas that heif() returns with plain
        // ones, which all have different types.
        Wrap wrap;
    } containers[] = {
        {"HEIC", heif({})},
        {"AVIF", heif(avif)},
        {"HEIC, Exif in 'idat'", heif(inIdat)},
        {"HEIC, Exif in three extents", heif(pieces)},
        {"HEIC, no identifier before the TIFF header",
         [](const Bytes& t) { return WrapInHeif(OffsetPrefixed(t, 0)); }},
        {"PNG eXIf", [](const Bytes& t) { return WrapInPng(t); }},
        {"PNG tEXt profile", [](const Bytes& t) { return WrapInPng(t, PngExif::kTextHex); }},
        {"PNG zTXt profile", [](const Bytes& t) { return WrapInPng(t, PngExif::kZtxtHex); }},
        {"PNG iTXt profile", [](const Bytes& t) { return WrapInPng(t, PngExif::kItxtHex); }},
        {"PNG compressed iTXt profile", [](const Bytes& t) { return WrapInPng(t, PngExif::kItxtZlibHex); }},
        {"WebP", [](const Bytes& t) { return WrapInWebp(t); }},
        {"WebP with identifier", [](const Bytes& t) { return WrapInWebp(t, true); }},
        {"JPEG XL Exif box", [](const Bytes& t) { return WrapInJxl(OffsetPrefixed(t, 0)); }},
        {"JPEG XL brob box", [](const Bytes& t) { return WrapInJxl(OffsetPrefixed(t), true); }},
    };
    for (const Order order : {Order::kLittle, Order::kBig}) {
        const Bytes tiff = FullTiff(order);
        const Opened jpeg = OpenImage(WrapInJpeg(tiff), "reference.jpg");
        ASSERT_EQ(jpeg.result, 0);
        // Checks the reference before anything is compared with it; otherwise two equally
        // incomplete walks would pass as equal. Interoperability comes before GPS because a
        // pointer is followed where it stands: IFD0's 0x8769 leads to Exif, whose 0xA005 leads on
        // to Interoperability, before IFD0's 0x8825 is reached.
        ASSERT_EQ(Kinds(jpeg), (std::vector<uint32_t>{vkb::kIfdTiff, vkb::kIfdExif, vkb::kIfdInteroperability,
                                                      vkb::kIfdGps, vkb::kIfdThumbnail}));
        for (const auto& c : containers) {
            SCOPED_TRACE(std::string(c.what) + (order == Order::kBig ? " MM" : " II"));
            // The file name says nothing about the format, so each row depends on the content
            // alone.
            const Opened opened = OpenImage(c.wrap(tiff), "wrapped.bin");
            ASSERT_EQ(opened.result, 0);
            EXPECT_EQ(Kinds(opened), Kinds(jpeg));
            // Pointers and other offsets are compared as stored. They count from the TIFF header,
            // so they must be equal even though that header lies at a different place in each
            // container.
            EXPECT_EQ(RawEntries(opened), RawEntries(jpeg));
        }
    }
}

// The item location box in each of its versions and field widths, the
// extents in the file or in 'idat', one or several.
TEST(ContainerTest, HeifItemLocationsOfEveryShape) {
    // The TIFF bytes stay the same for all shapes and only the boxes around them change, so one
    // reference serves the whole loop.
    const Bytes tiff = FullTiff(Order::kLittle);
    const Opened jpeg = OpenImage(WrapInJpeg(tiff), "reference.jpg");
    int shapes = 0;
    for (uint8_t version : {0, 1, 2})
        for (uint8_t offsetSize : {4, 8})
            for (uint8_t lengthSize : {0, 4, 8})
                for (uint8_t baseSize : {0, 4, 8})
                    for (uint8_t indexSize : {0, 4, 8})
                        for (uint8_t method : {0, 1})
                            for (int extents : {1, 2})
                                for (uint8_t infe : {2, 3}) {
                                    // Version 0 of the box has neither an index size nor a
                                    // construction method, so other values for them can't be
                                    // written there.
                                    if (version == 0 && (indexSize != 0 || method != 0)) continue;
                                    // A length of 0 reaches to the end: one extent only.
                                    if (lengthSize == 0 && extents > 1) continue;
                                    // The values are matched to HeifLayout's fields by position.
                                    // Many neighbours share a type, so reordering the fields would
                                    // swap meanings here without a compile error.
                                    HeifLayout layout{"heic",    version, offsetSize, lengthSize, baseSize,
                                                      indexSize, method,  extents,    infe};
                                    // int{} is needed because a uint8_t would be streamed as a
                                    // character, not as a number.
                                    SCOPED_TRACE(testing::Message()
                                                 << "iloc v" << int{version} << " sizes " << int{offsetSize}
                                                 << int{lengthSize} << int{baseSize} << int{indexSize}
                                                 << " method " << int{method} << " extents " << extents
                                                 << " infe v" << int{infe});
                                    const Opened opened = OpenImage(WrapInHeif(OffsetPrefixed(tiff), layout));
                                    ASSERT_EQ(opened.result, 0);
                                    // ASSERT stops at the first shape that fails, and the trace
                                    // above names it, instead of reporting the same fault for
                                    // hundreds of shapes.
                                    ASSERT_EQ(RawEntries(opened), RawEntries(jpeg));
                                    ++shapes;
                                }
    // Guards against skip conditions that grow too wide. Length size and extents pair up in 5
    // ways, so version 0 gives 2 * 3 * 2 * 5 = 60 shapes and versions 1 and 2 give 360 each, 780
    // in all.
    EXPECT_GT(shapes, 200);
}

// A CR3 keeps IFD0, the Exif and the GPS directory behind TIFF headers of
// their own: each one's offsets count from its own header, and the
// directories come out as IFD0, Exif, GPS whatever the order of the boxes.
TEST(ContainerTest, Cr3DirectoriesInTheirOrderEachFromItsOwnHeader) {
    TiffBuilder ifd0(Order::kLittle);
    ifd0.Ifd0().Ascii(0x010F, "Maker of cameras").Ascii(0x0110, "A camera of 2024").Short(0x0112, {1});
    // The Exif and GPS entries sit in the first directory of their own TIFF structures, with no
    // 0x8769 or 0x8825 pointer leading to them. Their kinds can therefore come only from the box
    // that holds them.
    TiffBuilder exif(Order::kBig);  // byte orders may differ from box to box
    exif.Ifd0().Rational(0x829A, {{1, 250}}).Ascii(0x9003, "2024:05:06 07:08:09");
    // CMT3 is expected to be passed over: it adds no directory to the three below, and a file with
    // this box alone is reported as having no Exif.
    TiffBuilder notes(Order::kLittle);
    notes.Ifd0().Short(0x0001, {1, 2, 3});
    TiffBuilder gps(Order::kLittle);
    gps.Ifd0().Ascii(0x0001, "N").Rational(0x0002, {{52, 1}, {30, 1}, {1234, 100}});

    const std::vector<uint32_t> order = {vkb::kIfdTiff, vkb::kIfdExif, vkb::kIfdGps};
    // The second layout is the first one reversed, so the order in the file and the expected order
    // disagree.
    const std::vector<std::vector<Cr3Box>> layouts = {
        {{"CMT1", ifd0.Build()}, {"CMT2", exif.Build()}, {"CMT3", notes.Build()}, {"CMT4", gps.Build()}},
        {{"CMT4", gps.Build()}, {"CMT3", notes.Build()}, {"CMT2", exif.Build()}, {"CMT1", ifd0.Build()}},
    };
    for (const auto& layout : layouts) {
        const Opened opened = OpenImage(WrapInCr3(layout), "image.cr3");
        ASSERT_EQ(opened.result, 0);
        EXPECT_EQ(Kinds(opened), order);
        // Must hold before the checks below index directories 0 to 2.
        ASSERT_EQ(opened.store.directories.size(), 3u);
        // Values stored at offsets read right only from their own header.
        const auto text = [&](size_t d, size_t e) {
            const auto& raw = opened.store.directories[d][e].rawValue;
            return std::string(raw.begin(), raw.end());
        };
        // The stored value includes the terminating zero: 16 characters plus 1 make 17. The
        // explicit length keeps that zero in the expected string too.
        EXPECT_EQ(text(0, 1), std::string("A camera of 2024", 17));
        EXPECT_EQ(text(1, 1), std::string("2024:05:06 07:08:09", 20));
        // 0x4D4D is "MM": the order is kept per entry, and only the Exif box was built big-endian.
        EXPECT_EQ(opened.store.directories[1][0].byteOrder, 0x4D4D);
        // Three rationals of 8 bytes each. The first byte is the low byte of the numerator 52,
        // since this box is little-endian; a big-endian one would begin with 0.
        EXPECT_EQ(opened.store.directories[2][1].rawValue.size(), 24u);
        EXPECT_EQ(opened.store.directories[2][1].rawValue[0], 52);
    }
    // Without the GPS box, two directories; without any, no Exif.
    const Opened noGps = OpenImage(WrapInCr3({{"CMT1", ifd0.Build()}, {"CMT2", exif.Build()}}), "image.cr3");
    EXPECT_EQ(noGps.result, 0);
    EXPECT_EQ(Kinds(noGps), (std::vector<uint32_t>{vkb::kIfdTiff, vkb::kIfdExif}));
    EXPECT_EQ(OpenImage(WrapInCr3({{"CMT3", notes.Build()}}), "image.cr3").result, VKB_E_NOT_EXIF);
}

// ORF and RW2 are TIFF files with a version number of their own; inside a
// JPEG's Exif segment only 42 is a TIFF header.
TEST(ContainerTest, RawFilesWithTheirOwnVersionNumbers) {
    // Builds an ordinary TIFF and then overwrites bytes 2 and 3, the version, in the file's own
    // byte order. For 0x4F52 little-endian stores 0x52, 0x4F ("RO") and big-endian 0x4F, 0x52
    // ("OR").
    auto withVersion = [](Order order, uint16_t version) {
        TiffBuilder tiff(order);
        tiff.Ifd0().Ascii(0x010F, "Maker").Short(0x0112, {1});
        Bytes image = tiff.Build();
        image[2] = static_cast<uint8_t>(order == Order::kBig ? version >> 8 : version);
        image[3] = static_cast<uint8_t>(order == Order::kBig ? version : version >> 8);
        return image;
    };
    // The two results differ by what is already known. A bare file with version 43 matches no
    // format, so it is not Exif at all; in a JPEG the Exif segment has been found, and only the
    // header inside it is wrong.
    const struct {
        const char* what;
        Order order;
        uint16_t version;
        int32_t bare;    // the file itself
        int32_t inJpeg;  // the same bytes as a JPEG's Exif segment
    } cases[] = {
        {"ORF IIRO", Order::kLittle, 0x4F52, 0, VKB_E_BAD_TIFF_HEADER},
        {"ORF MMOR", Order::kBig, 0x4F52, 0, VKB_E_BAD_TIFF_HEADER},
        {"ORF IIRS", Order::kLittle, 0x5352, 0, VKB_E_BAD_TIFF_HEADER},
        {"RW2 IIU", Order::kLittle, 0x0055, 0, VKB_E_BAD_TIFF_HEADER},
        {"TIFF 42", Order::kBig, 42, 0, 0},
        {"version 43", Order::kLittle, 43, VKB_E_NOT_EXIF, VKB_E_BAD_TIFF_HEADER},
    };
    for (const auto& c : cases) {
        const Bytes image = withVersion(c.order, c.version);
        const Opened bare = OpenImage(image, "raw.bin");
        EXPECT_EQ(bare.result, c.bare) << c.what;
        if (c.bare == 0) {
            // The maker and the orientation, which shows that the directory was walked and not
            // just the signature accepted.
            EXPECT_EQ(bare.store.EntryCount(), 2) << c.what;
        }
        EXPECT_EQ(OpenImage(WrapInJpeg(image), "raw.jpg").result, c.inJpeg) << c.what;
    }
    // The signatures as the files begin.
    const Bytes orf = withVersion(Order::kLittle, 0x4F52);
    // These lines check withVersion itself: with its bytes swapped, the cases above would be
    // testing other signatures than their names say.
    EXPECT_EQ(Bytes(orf.begin(), orf.begin() + 4), (Bytes{'I', 'I', 'R', 'O'}));
    EXPECT_EQ(withVersion(Order::kBig, 0x4F52)[2], 'O');
    EXPECT_EQ(withVersion(Order::kLittle, 0x0055)[2], 'U');
}

// A CR2 is shaped as the camera writes it: the "CR" marker and the raw
// directory's offset behind the header, IFD0 with the preview's strip, the
// Exif directory, IFD1 with the thumbnail, and further directories chained
// behind IFD1 that are not Exif's.
TEST(ContainerTest, Cr2AsACameraWritesIt) {
    TiffBuilder tiff(Order::kLittle);
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& exif = tiff.NewIfd();
    Ifd& ifd1 = tiff.NewIfd();
    Ifd& raw = tiff.NewIfd();
    const int preview = tiff.AddBlob(TinyJpeg());
    const int thumbnail = tiff.AddBlob(TinyJpeg());
    // These eight bytes follow the 8-byte TIFF header, so the last four are file bytes 12 to 15.
    // They stay zero until the raw directory's offset is written there below.
    tiff.SetHeaderExtra({'C', 'R', 2, 0, 0, 0, 0, 0});
    ifd0.Short(0x0100, {8}).Short(0x0101, {8}).Short(0x0103, {6}).Ascii(0x010F, "Canon");
    ifd0.Ascii(0x0110, "Canon EOS 5D Mark II").BlobOffset(0x0111, preview);
    ifd0.Long(0x0117, {static_cast<uint32_t>(TinyJpeg().size())}).Pointer(0x8769, exif);
    exif.Rational(0x829A, {{1, 60}}).Short(0x8827, {400}).Undefined(0x927C, Bytes(64, 1));
    ifd1.BlobOffset(0x0201, thumbnail).Long(0x0202, {static_cast<uint32_t>(TinyJpeg().size())});
    raw.Short(0x0103, {6}).Long(0xC5D8, {1});
    tiff.SetThumbnailIfd(ifd1);
    Bytes cr2 = tiff.Build();
    // The raw directory's offset at byte 12, and IFD1 linked on to it.
    const uint32_t rawAt = tiff.IfdOffset(raw.index());
    // Written low byte first to match the builder's Order::kLittle.
    for (int i = 0; i < 4; ++i) cr2[12 + i] = static_cast<uint8_t>(rawAt >> (8 * i));
    // The link to the next directory follows the 2-byte entry count and IFD1's two entries of 12
    // bytes, 26 bytes from its start. Another entry in ifd1 would need the factor 2 raised, or the
    // link would be written over an entry.
    const uint32_t ifd1Next = tiff.IfdOffset(ifd1.index()) + 2 + 12 * 2;
    for (int i = 0; i < 4; ++i) cr2[ifd1Next + i] = static_cast<uint8_t>(rawAt >> (8 * i));
    ASSERT_EQ(Bytes(cr2.begin() + 8, cr2.begin() + 10), (Bytes{'C', 'R'}));

    const Opened opened = OpenImage(cr2, "image.cr2");
    ASSERT_EQ(opened.result, 0);
    // The raw directory is reachable now, through IFD1's link, yet it must not appear: the chain
    // ends at the thumbnail directory.
    EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{vkb::kIfdTiff, vkb::kIfdExif, vkb::kIfdThumbnail}));
    // IFD0, Exif and IFD1 in that order. The raw directory's two entries would make it 15 instead
    // of 13.
    EXPECT_EQ(opened.store.EntryCount(), 8 + 3 + 2);
}

}  // namespace
}  // namespace vkbtest

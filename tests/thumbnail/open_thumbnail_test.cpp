// The thumbnail of an opened file, through the C interface: the JPEG stream
// cut out of the file, the TIFF rebuilt from strips, hostile directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "rebuilt_layout.h"
#include "strip_files.h"
#include "thumbnail_support.h"

using namespace vkbtest;

namespace {

// The tests build photo files in memory with a thumbnail directory set entry by entry, pass them
// to the library and compare what comes back with bytes they can work out themselves.
// JpegDirectoryFile makes directories that name a JPEG stream, while BuildStripFile and
// DeclaringPixels make directories with raw strips, and a table of hostile cases pairs a builder
// with the expected ending. The last tests call vkbBegin directly: the library keeps the thumbnail
// between calls without a handle, so an Open has to come before a fetch and a later call sees what
// the earlier ones left.
const Order kOrders[] = {Order::kLittle, Order::kBig};

// Gives the two-letter byte order mark of a TIFF header, used in traces and in file names to tell
// the two runs of a case apart.
std::string Name(Order order) {
    return order == Order::kBig ? "MM" : "II";
}

// A JPEG file whose thumbnail directory says Compression (unless 0), the
// stream's offset (a raw field) and its length; `stream` is the first blob.
Bytes JpegDirectoryFile(Order order, uint16_t compression, const Bytes& stream,
                        std::function<uint32_t(uint32_t)> offset, uint32_t length) {
    // The stream's place is known only once the TIFF is laid out, so the file is filled twice: the
    // probe gives the blob's position, and the second builder gets the field computed from it.
    // This works because the offset is a 4-byte value inside its entry, so changing it moves
    // nothing else.
    TiffBuilder probe(order);
    // Both passes must add the same entries and blobs in the same order, or the position taken
    // from the probe would not hold for the final file.
    auto fill = [&](TiffBuilder& tiff, uint32_t field) {
        tiff.Ifd0().Ascii(0x010F, "Maker");
        const int blob = tiff.AddBlob(stream);
        Ifd& ifd = tiff.NewIfd();
        tiff.SetThumbnailIfd(ifd);
        if (compression != 0) ifd.Short(kCompression, {compression});
        // The offset goes in as a raw number and not as a reference to the blob, so a case can
        // name a place outside the file. The length is equally free and need not match the stream.
        ifd.RawEntry(kJpegFormat, kTypeLong, 1, field).RawEntry(kJpegLength, kTypeLong, 1, length);
        return blob;
    };
    const int blob = fill(probe, 0);
    TiffBuilder tiff(order);
    fill(tiff, offset(probe.BlobPosition(blob)));
    return WrapInJpeg(tiff.Build());
}

// Names the place where the stream really lies, moved on by `add` bytes.
std::function<uint32_t(uint32_t)> AtStream(uint32_t add = 0) {
    return [add](uint32_t position) { return position + add; };
}

// Ignores the stream's position and writes `raw` as it is, for offsets that must have one exact
// value, such as 500 or 0xFFFFFFF8.
std::function<uint32_t(uint32_t)> At(uint32_t raw) {
    return [raw](uint32_t) { return raw; };
}

}  // namespace

TEST(JpegThumbnail, TheStreamIsCutAsStored) {
    // The TIFF structure of WrapInJpeg starts at byte 12: the thumbnail at
    // offset 500 of 400 bytes is the file's bytes 512 to 911.
    Bytes filler(1000);
    // Neighbouring bytes differ by 13 modulo 256, as in 5, 18, 31, and a value comes back only
    // after 256 bytes. A cut that starts a few bytes too early or too late therefore can't pass
    // the comparison.
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<uint8_t>(i * 13 + 5);
    for (Order order : kOrders) {
        SCOPED_TRACE(Name(order));
        const Bytes file = JpegDirectoryFile(order, 6, filler, At(500), 400);
        // Must stop the test before the expected range is built, as an iterator to byte 912 of a
        // shorter file would be undefined. The 12 bytes before the TIFF structure are the JPEG
        // start marker (2), the segment's marker and length (4) and the Exif identifier (6).
        ASSERT_GE(file.size(), 912u);
        const Fetched got = OpenBytes("cut-" + Name(order) + ".jpg", file);
        ASSERT_GE(got.opened, 0);
        ASSERT_EQ(got.fetched, 0);
        EXPECT_EQ(got.kind, 6u);
        EXPECT_EQ(got.bytes, Bytes(file.begin() + 512, file.begin() + 912));
    }
}

TEST(JpegThumbnail, RealStreamDecodes) {
    // Without a Compression entry the kind is 0, still a stream as stored.
    // Any compression but 1 hands out the stream as it is.
    const Bytes stream = TinyJpeg();
    // The first number is the Compression written to the directory, the second the kind expected
    // back. A 0 in the first place leaves the entry out.
    const std::pair<uint16_t, uint32_t> cases[] = {{6, 6}, {0, 0}, {7, 7}};
    for (auto [compression, kind] : cases) {
        for (Order order : kOrders) {
            SCOPED_TRACE(Name(order) + " compression " + std::to_string(compression));
            const Fetched got =
                OpenBytes("tiny.jpg", JpegDirectoryFile(order, compression, stream, AtStream(),
                                                        static_cast<uint32_t>(stream.size())));
            ASSERT_EQ(got.fetched, 0);
            EXPECT_EQ(got.kind, kind);
            EXPECT_EQ(got.bytes, stream);
            const JpegImage image = DecodeWithLibjpeg(got.bytes);
            EXPECT_TRUE(image.decoded) << image.error;
            EXPECT_EQ(image.width, 8u);
            EXPECT_EQ(image.height, 8u);
        }
    }
}

TEST(JpegThumbnail, UncompressedDirectoryWithOnlyAJpegStreamHandsOutTheStream) {
    // Compression 1, no strips, JPEGInterchangeFormat naming a JPEG stream:
    // the stream as stored, of kind 6.
    const Bytes stream = TinyJpeg();
    for (Order order : kOrders) {
        SCOPED_TRACE(Name(order));
        const Fetched got =
            OpenBytes("uncompressed.jpg",
                      JpegDirectoryFile(order, 1, stream, AtStream(), static_cast<uint32_t>(stream.size())));
        ASSERT_EQ(got.fetched, 0);
        // The kind tells the caller which decoder to use, so it can't simply repeat the
        // Compression entry here: a kind of 1 would announce a rebuilt TIFF while the bytes are a
        // JPEG stream.
        EXPECT_EQ(got.kind, VKB_THUMBNAIL_JPEG);
        EXPECT_EQ(got.bytes, stream);
        EXPECT_TRUE(DecodeWithLibjpeg(got.bytes).decoded);
    }
}

// ---- the rebuilt TIFF ------------------------------------------------------

struct LayoutCase {
    const char* name;
    StripShape shape;
    int dropped;            // source entries that the rebuilt directory leaves out
    bool decodable = true;  // a reader can decode it (not when it says Compression 6)
};

TEST(RebuiltTiff, LayoutAndLibtiff) {
    // Two SHORT offsets take 4 bytes and fit in the entry's field, three take 6 and have to go to
    // the data area, so these cases reach both ways of storing the new offsets. A single LONG
    // offset stays in the field and three LONGs go out of line.
    const LayoutCase cases[] = {
        {"one strip, LONG offsets", {}, 0},
        {"grey, one strip, in a TIFF file", {.samples = 1, .inJpeg = false}, 0},
        {"ASCII ImageDescription and NewSubfileType are dropped",
         {.description = true, .subfileType = true},
         2},
        {"three strips, SHORT offsets out of line",
         {.width = 5, .height = 3, .strips = 3, .offsetsType = kTypeShort},
         0},
        {"two strips, SHORT offsets in the field",
         {.width = 3, .height = 4, .strips = 2, .offsetsType = kTypeShort},
         0},
        {"three strips, LONG offsets", {.width = 6, .height = 5, .strips = 3}, 0},
        // Taken over as stored, the Compression entry still says 6: the
        // layout is a strip image, but no reader decodes raw strips as JPEG.
        {"PlanarConfiguration 1 after Compression 6", {.planarAfterJpeg = true}, 0, false},
    };
    for (const LayoutCase& c : cases) {
        for (Order order : kOrders) {
            SCOPED_TRACE(std::string(c.name) + ", " + Name(order));
            const StripFile source = BuildStripFile(order, c.shape);
            const Fetched got = OpenBytes("strips.jpg", source.file);
            ASSERT_GE(got.opened, 0);
            ASSERT_EQ(got.fetched, 0);
            EXPECT_EQ(got.kind, 1u);

            const auto entries = RebuiltEntries(order, got.bytes);
            // Dropped entries are missing from the directory, but their room is not: the layout
            // check below gets the full source count, because the data area starts at 14 + 12
            // times that count. With 12 source entries it starts at byte 158.
            EXPECT_EQ(int(entries.size()), source.sourceEntries - c.dropped);
            // The expected strip lengths are worked out from the pixels, since the last strip may
            // hold fewer rows. An RGB image of 6 x 5 pixels has 90 bytes, and strips of two rows
            // give lengths of 36, 36 and 18.
            std::vector<uint32_t> lengths;
            for (size_t from = 0; from < source.pixels.size(); from += source.stripLength)
                lengths.push_back(
                    std::min<uint32_t>(source.stripLength, uint32_t(source.pixels.size() - from)));
            CheckRebuiltLayout(order, got.bytes, source.sourceEntries, lengths, source.pixels);

            // XResolution 72/1: its 8 bytes in the data area.
            const auto x = std::find_if(entries.begin(), entries.end(),
                                        [](const RebuiltEntry& e) { return e.tag == kXResolution; });
            ASSERT_NE(x, entries.end());
            // A RATIONAL takes 8 bytes and never fits in the field, so the field holds an offset.
            // It counts from the start of the TIFF, which here is the start of the returned bytes:
            // numerator first, denominator 4 bytes on.
            EXPECT_EQ(Get32(order, got.bytes, x->field), 72u);
            EXPECT_EQ(Get32(order, got.bytes, x->field + 4), 1u);

            // The layout has been checked by now; only the decoding is skipped for an entry that
            // says Compression 6 over raw strips.
            if (!c.decodable) continue;
            const TiffImage image = ReadWithLibtiff(WriteTempFile("rebuilt.tif", got.bytes));
            ASSERT_TRUE(image.opened);
            EXPECT_EQ(image.width, c.shape.width);
            EXPECT_EQ(image.height, c.shape.height);
            EXPECT_EQ(image.samples, c.shape.samples);
            EXPECT_EQ(image.pixels, source.pixels);
        }
    }
}

TEST(RebuiltTiff, ZeroDenominatorIsKeptWithoutLanguageModule) {
    // Rendering (which turns 72/0 into 72/1) runs only with a language
    // module; without one the rational is taken over as stored.
    for (Order order : kOrders) {
        SCOPED_TRACE(Name(order));
        TiffBuilder tiff(order);
        tiff.Ifd0().Ascii(0x010F, "Maker");
        const int strip = tiff.AddBlob(Bytes(4, 9));
        Ifd& ifd = tiff.NewIfd();
        tiff.SetThumbnailIfd(ifd);
        ifd.Short(kCompression, {1}).BlobOffset(kStripOffsets, strip).Long(kStripByteCounts, {4});
        ifd.Rational(kXResolution, {{72, 0}});
        const Fetched got = OpenBytes("zero.jpg", WrapInJpeg(tiff.Build()));
        ASSERT_EQ(got.fetched, 0);
        const auto entries = RebuiltEntries(order, got.bytes);
        ASSERT_EQ(entries.size(), 4u);
        // Index 3 is XResolution because TIFF directories are sorted by tag and it has the highest
        // of the four: Compression, StripOffsets, StripByteCounts, XResolution. The count asserted
        // above keeps the index in range.
        EXPECT_EQ(Get32(order, got.bytes, entries[3].field), 72u);
        EXPECT_EQ(Get32(order, got.bytes, entries[3].field + 4), 0u);
    }
}

// ---- hostile thumbnail directories ------------------------------------------

namespace {

// The endings differ by what is broken. In these cases a JPEG stream that reaches outside the file
// fails the whole Open, while bad strips cost no more than the thumbnail, or leave zeros in it.
enum class Expect {
    kReadError,  // Open fails with -101
    kNone,       // Open succeeds, there is no thumbnail
    kThumbnail,  // Open succeeds with a thumbnail; `check` looks at it
};

struct HostileCase {
    const char* name;
    std::function<Bytes(Order)> build;
    Expect expect;
    // Left null where it is enough that a thumbnail comes back. When set, it runs only after the
    // fetch has succeeded.
    std::function<void(Order, const Fetched&)> check = nullptr;
};

Bytes Strips(Order order, const StripShape& shape) {
    return BuildStripFile(order, shape).file;
}

// The strip area of a rebuilt TIFF: everything after the out-of-line values.
Bytes StripArea(Order order, const Bytes& tiff, int sourceEntries) {
    // The 14 fixed bytes are the 8-byte header, the 2-byte entry count and the 4-byte link to the
    // next directory. `sourceEntries` is the count before any entry was dropped, because the
    // rebuilt file keeps their room. For 12 entries with 22 bytes of values the strips begin at
    // 158 + 22 = 180.
    size_t dataEnd = 14 + 12 * size_t(sourceEntries);
    for (const RebuiltEntry& e : RebuiltEntries(order, tiff)) {
        // Type 3 is SHORT with 2 bytes a value, 5 and 10 are RATIONAL and SRATIONAL with 8, and
        // other types are counted as 4-byte values such as LONG.
        const uint32_t size = e.type == 3 ? 2 : (e.type == 5 || e.type == 10) ? 8 : 4;
        // Values of up to 4 bytes lie in the entry itself and take nothing from the data area.
        // Three SHORTs add 6 bytes and one RATIONAL adds 8, but two SHORTs or one LONG add none.
        const bool inField =
            (e.type == 3 && (e.count == 1 || e.count == 2)) || (e.type != 3 && size == 4 && e.count == 1);
        if (!inField) dataEnd += size_t(e.count) * size;
    }
    // If the computed end lies past the file, the clamp gives an empty area, so the comparison
    // fails instead of reading outside the vector.
    return {tiff.begin() + std::min(dataEnd, tiff.size()), tiff.end()};
}

// A WebP file of `tiff`, followed by a chunk of `junk` bytes: a file much
// larger than the EXIF chunk that holds the thumbnail's strips.
Bytes WebpWithJunk(const Bytes& tiff, uint32_t junk) {
    Bytes file = WrapInWebp(tiff);
    file.insert(file.end(), {'J', 'U', 'N', 'K'});
    // A RIFF chunk is a four-letter name, a little-endian length and the payload. RIFF pads odd
    // payloads to an even length and no pad byte is added here, so `junk` should be even.
    PutLittle(file, junk, 4);
    file.resize(file.size() + junk, 0);
    // The RIFF header stores the file's size without its own first 8 bytes, so it can be computed
    // only after the junk is in place. PutLittle appends to a vector, hence the separate 4 bytes
    // that are then copied over the old size at byte 4.
    const Bytes formSize = [&] {
        Bytes size;
        PutLittle(size, file.size() - 8, 4);
        return size;
    }();
    std::copy(formSize.begin(), formSize.end(), file.begin() + 4);
    return file;
}

// A TIFF whose RGB thumbnail directory declares `width` x `height` pixels
// and holds one strip of 12 bytes, with `padding` bytes after it; in a
// JPEG's Exif segment when `inJpeg`.
Bytes DeclaringPixels(Order order, uint16_t width, uint16_t height, size_t padding, bool inJpeg = false) {
    TiffBuilder tiff(order);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    const int strip = tiff.AddBlob(Bytes(12, 0x80));
    Ifd& ifd1 = tiff.NewIfd();
    tiff.SetThumbnailIfd(ifd1);
    ifd1.Short(kImageWidth, {width}).Short(kImageLength, {height}).Short(kBitsPerSample, {8, 8, 8});
    ifd1.Short(kCompression, {1}).Short(kPhotometric, {2}).BlobOffset(kStripOffsets, strip);
    // RowsPerStrip equal to the height makes the whole image one strip, yet its byte count says
    // 12. The declared pixels and the stored bytes thus disagree by as much as the case wants.
    ifd1.Short(kSamplesPerPixel, {3}).Short(kRowsPerStrip, {height}).Long(kStripByteCounts, {12});
    Bytes file = tiff.Build();
    // The padding belongs to no entry; it only makes the TIFF structure larger. It is added before
    // the wrapping and so lands inside the Exif segment, whose 16-bit length can't cover more than
    // 65535 bytes. Larger padding is for plain TIFF files.
    file.resize(file.size() + padding, 0);
    return inJpeg ? WrapInJpeg(file) : file;
}

}  // namespace

TEST(HostileThumbnail, EveryCaseEndsSoundly) {
    const Bytes stream = TinyJpeg();
    const uint32_t size = static_cast<uint32_t>(stream.size());
    const StripShape twoStrips{.width = 4, .height = 2, .strips = 2};  // strips of 12 bytes

    // The builders capture the locals above by reference, so these must outlive the loop that runs
    // the table. The wrapping offset shows why sums need more than 32 bits: 0xFFFFFFF8 + 16 is
    // 0x100000008, which would be cut to 8 and look like a place inside the file.
    const HostileCase cases[] = {
        {"JPEG length past the end of the file",
         [&](Order o) { return JpegDirectoryFile(o, 6, stream, AtStream(), size + 5000); },
         Expect::kReadError},
        {"JPEG length 0xFFFFFFFF",
         [&](Order o) { return JpegDirectoryFile(o, 6, stream, AtStream(), 0xFFFFFFFF); },
         Expect::kReadError},
        {"JPEG offset that wraps past 2^32",
         [&](Order o) { return JpegDirectoryFile(o, 6, stream, At(0xFFFFFFF8), 16); }, Expect::kReadError},
        {"JPEG offset past the end of the file",
         [&](Order o) { return JpegDirectoryFile(o, 6, stream, At(0x7FFFFFFF), 16); }, Expect::kReadError},
        {"JPEG length 0", [&](Order o) { return JpegDirectoryFile(o, 6, stream, AtStream(), 0); },
         Expect::kNone},
        {"strip outside the file",
         [](Order o) { return Strips(o, {.offsets = std::vector<uint32_t>{0x7FFFFFF0}}); },
         Expect::kThumbnail,
         [](Order o, const Fetched& got) {
             // The strip keeps its declared room of 4 x 2 x 3 = 24 bytes although nothing could be
             // read for it, so the rebuilt directory still describes the image.
             EXPECT_EQ(StripArea(o, got.bytes, 12), Bytes(24, 0)) << "the strip stays zero";
         }},
        {"strip offset that wraps past 2^32",
         [](Order o) { return Strips(o, {.offsets = std::vector<uint32_t>{0xFFFFFFFC}}); },
         Expect::kThumbnail,
         [](Order o, const Fetched& got) { EXPECT_EQ(StripArea(o, got.bytes, 12), Bytes(24, 0)); }},
        {"strip cut by the end of the file",
         [](Order o) { return Strips(o, {.inJpeg = false, .truncateLastStrip = true}); }, Expect::kThumbnail,
         [](Order o, const Fetched& got) { EXPECT_EQ(StripArea(o, got.bytes, 12), Bytes(24, 0)); }},
        {"second strip cut: the first is kept",
         [&](Order o) {
             StripShape s = twoStrips;
             s.inJpeg = false;
             s.truncateLastStrip = true;
             return Strips(o, s);
         },
         Expect::kThumbnail,
         [&](Order o, const Fetched& got) {
             const StripFile source = BuildStripFile(o, twoStrips);
             // The second strip is cut in its middle, but the bytes that are left of it are not
             // handed out: a strip is taken whole or stays zero. The expected area is thus 12 real
             // bytes and 12 zeros.
             Bytes expected(source.pixels.begin(), source.pixels.begin() + 12);
             expected.resize(24, 0);
             EXPECT_EQ(StripArea(o, got.bytes, source.sourceEntries), expected);
         }},
        {"strip lengths whose sum passes 2^32",
         [&](Order o) {
             StripShape s = twoStrips;
             // In 32 bits the sum 0xFFFFFFF0 + 0x20 would come out as 0x10, a harmless looking 16
             // bytes, while the real total is more than 4 GiB.
             s.lengths = std::vector<uint32_t>{0xFFFFFFF0, 0x20};
             return Strips(o, s);
         },
         Expect::kNone},
        {"strip length larger than the file",
         [](Order o) { return Strips(o, {.lengths = std::vector<uint32_t>{1000000}}); }, Expect::kNone},
        {"more offsets than lengths: the extra offset names the end",
         [](Order o) { return Strips(o, {.width = 4, .height = 3, .strips = 3, .lengthsCount = 2}); },
         Expect::kThumbnail,
         [](Order o, const Fetched& got) {
             const StripShape shape{.width = 4, .height = 3, .strips = 3, .lengthsCount = 2};
             const StripFile source = BuildStripFile(o, shape);
             // Only two lengths are given, so two strips of 12 bytes are copied and the third row
             // of pixels is left out. The third offset has no bytes of its own and names the place
             // right after byte 24 of the strip area.
             CheckRebuiltLayout(o, got.bytes, source.sourceEntries, {12, 12},
                                Bytes(source.pixels.begin(), source.pixels.begin() + 24));
         }},
        {"more lengths than offsets: the unmatched strip stays zero",
         [](Order o) { return Strips(o, {.width = 4, .height = 3, .strips = 3, .offsetsCount = 2}); },
         Expect::kThumbnail,
         [](Order o, const Fetched& got) {
             const StripShape shape{.width = 4, .height = 3, .strips = 3, .offsetsCount = 2};
             const StripFile source = BuildStripFile(o, shape);
             Bytes expected(source.pixels.begin(), source.pixels.begin() + 24);
             // All three lengths count towards the block, 36 bytes in total, but there is no
             // offset to read the last 12 from.
             expected.resize(36, 0);
             CheckRebuiltLayout(o, got.bytes, source.sourceEntries, {12, 12, 12}, expected);
         }},
        {"StripOffsets of type RATIONAL", [](Order o) { return Strips(o, {.offsetsType = kTypeRational}); },
         Expect::kNone},
        {"StripOffsets of type ASCII", [](Order o) { return Strips(o, {.offsetsType = kTypeAscii}); },
         Expect::kNone},
        {"no strip entries at all",
         [](Order o) {
             TiffBuilder tiff(o);
             tiff.Ifd0().Ascii(0x010F, "Maker");
             Ifd& ifd = tiff.NewIfd();
             tiff.SetThumbnailIfd(ifd);
             ifd.Short(kCompression, {1}).Short(kImageWidth, {4});
             return WrapInJpeg(tiff.Build());
         },
         Expect::kNone},
        // 12 entries of their own with 22 bytes of out-of-line values: 5458
        // entries take 14 + 12 x 5458 + 22 = 65532 bytes, 5459 take 65544.
        {"directory too large for the 65536-byte area",
         [](Order o) { return Strips(o, {.inJpeg = false, .extraShortEntries = 5447}); }, Expect::kNone},
        {"directory of 60000 entries",
         [](Order o) { return Strips(o, {.inJpeg = false, .extraShortEntries = 60000}); }, Expect::kNone},
        {"directory that just fits the area",
         [](Order o) { return Strips(o, {.inJpeg = false, .extraShortEntries = 5446}); }, Expect::kThumbnail,
         [](Order o, const Fetched& got) {
             const StripFile source = BuildStripFile(o, {});
             // The 5446 extra entries and the 12 usual ones make 5458, which need 65532 bytes. The
             // strips come on top of that and bring the whole file past 65536, so the limit covers
             // the directory and its values but not the strips.
             EXPECT_EQ(got.bytes.size(), 65532u + source.pixels.size());
             EXPECT_EQ(StripArea(o, got.bytes, 5458), source.pixels);
         }},
        {"values too large for the area",
         [](Order o) { return Strips(o, {.inJpeg = false, .bigShortCount = 33000}); }, Expect::kNone},
        {"SHORT offsets whose new places pass 65535",
         [](Order o) {
             // The strips hold 40000 bytes each, so in the rebuilt file the third begins more than
             // 80000 bytes in, which a SHORT can't name. In the source every offset names the
             // first strip and so fits in a SHORT, and the padding keeps the file larger than the
             // 120000 bytes of strips, so its size is no reason to refuse it.
             return Strips(o, {.width = 40000,
                               .height = 3,
                               .samples = 1,
                               .strips = 3,
                               .offsetsType = kTypeShort,
                               .inJpeg = false,
                               .allAtFirstStrip = true,
                               .paddingBytes = 100000});
         },
         Expect::kNone},
        // A reader of the rebuilt TIFF sizes its pixels by the directory:
        // 48 MiB for 4096 x 4096 RGB, out of a file of a few hundred bytes.
        {"4096 x 4096 RGB pixels declared over a 12-byte strip",
         [](Order o) { return DeclaringPixels(o, 4096, 4096, 0); }, Expect::kNone},
        {"256 x 256 RGB pixels declared, a file too small for them",
         [](Order o) { return DeclaringPixels(o, 256, 256, 0); }, Expect::kNone},
        {"256 x 256 RGB pixels declared, a file that holds as many bytes",
         [](Order o) { return DeclaringPixels(o, 256, 256, 256 * 256 * 3); }, Expect::kThumbnail},
        // A JPEG's structure is its Exif segment: what lies after it does
        // not count, however large the file.
        {"256 x 256 RGB pixels declared, a JPEG whose bytes after its Exif segment would hold them",
         [](Order o) {
             Bytes file = DeclaringPixels(o, 256, 256, 0, true);
             // Adds the 196608 bytes the pixels would need, but behind the finished JPEG and so
             // outside the segment, unlike the padding of the case before it.
             file.resize(file.size() + 256 * 256 * 3, 0);
             return file;
         },
         Expect::kNone},
        {"strips in a WebP EXIF chunk",
         [](Order o) { return WebpWithJunk(Strips(o, {.inJpeg = false}), 100000); }, Expect::kThumbnail,
         [](Order o, const Fetched& got) {
             const StripFile source = BuildStripFile(o, {.inJpeg = false});
             EXPECT_EQ(StripArea(o, got.bytes, source.sourceEntries), source.pixels);
         }},
        // The strips are read within the chunk: lengths past it are more
        // than the payload holds, however large the file around it.
        {"a strip length past the WebP EXIF chunk, inside the file",
         [](Order o) {
             // The length of 50000 fits in the file, whose junk alone has 100000 bytes, but not in
             // the small EXIF chunk. A check against the file's size would let it through.
             return WebpWithJunk(Strips(o, {.inJpeg = false, .lengths = std::vector<uint32_t>{50000}}),
                                 100000);
         },
         Expect::kNone},
    };
    for (const HostileCase& c : cases) {
        for (Order order : kOrders) {
            SCOPED_TRACE(std::string(c.name) + ", " + Name(order));
            // TIFF and WebP cases are written under the same .jpg name, so they also show that the
            // format is taken from the content and not from the extension.
            const Fetched got = OpenBytes("hostile.jpg", c.build(order));
            switch (c.expect) {
                case Expect::kReadError:
                    EXPECT_EQ(got.opened, VKB_E_THUMBNAIL_READ);
                    break;
                case Expect::kNone:
                    EXPECT_GE(got.opened, 0);
                    EXPECT_EQ(got.fetched, VKB_E_NO_THUMBNAIL);
                    break;
                case Expect::kThumbnail:
                    // These two stop the whole test, with the cases still to come, because the
                    // checks read entries out of the returned bytes and make no sense without a
                    // thumbnail.
                    ASSERT_GE(got.opened, 0);
                    ASSERT_EQ(got.fetched, 0);
                    EXPECT_EQ(got.kind, 1u);
                    if (c.check) c.check(order, got);
                    break;
            }
        }
    }
}

TEST(HostileThumbnail, TooLargeDirectoryStillGivesItsJpegStream) {
    // The area only holds the rebuilt TIFF; a stream needs none of it.
    const Bytes stream = TinyJpeg();
    for (Order order : kOrders) {
        SCOPED_TRACE(Name(order));
        TiffBuilder tiff(order);
        tiff.Ifd0().Ascii(0x010F, "Maker");
        const int blob = tiff.AddBlob(stream);
        Ifd& ifd = tiff.NewIfd();
        tiff.SetThumbnailIfd(ifd);
        ifd.Short(kCompression, {6}).BlobOffset(kJpegFormat, blob);
        ifd.Long(kJpegLength, {static_cast<uint32_t>(stream.size())});
        // With the three entries above this makes 6003, and a rebuilt TIFF would need 14 + 12 x
        // 6003 = 72050 bytes, more than the area has. The tags run from 0xC000 to 0xD76F, so they
        // stay in ascending order and within 16 bits.
        for (int i = 0; i < 6000; ++i) ifd.Short(static_cast<uint16_t>(0xC000 + i), {1});
        const Fetched got = OpenBytes("large.tif", tiff.Build());
        ASSERT_EQ(got.fetched, 0);
        EXPECT_EQ(got.kind, 6u);
        EXPECT_EQ(got.bytes, stream);
    }
}

// ---- GetThumbnail and the thumbnail's life ------------------------------------

namespace {

// Writes a little-endian file whose thumbnail is a sound JPEG stream of kind 6 and returns its
// path.
std::string JpegThumbnailFile(const std::string& name) {
    const Bytes stream = TinyJpeg();
    return WriteTempFile(
        name, JpegDirectoryFile(Order::kLittle, 6, stream, AtStream(), static_cast<uint32_t>(stream.size())));
}

int32_t Open(const std::string& path, uint32_t options) {
    // The string needs a name of its own, as the pointer passed below must stay valid for the
    // whole call. The options are bits joined to the command in the same number.
    const std::u16string wide = Utf16(path);
    return vkbBegin(VKB_CMD_OPEN | options, const_cast<char16_t*>(wide.c_str()));
}

}  // namespace

TEST(GetThumbnail, SizeFirstThenCopy) {
    const Bytes stream = TinyJpeg();
    const int32_t size = static_cast<int32_t>(stream.size());
    ASSERT_GE(Open(JpegThumbnailFile("get.jpg"), VKB_CAPTURE_THUMBNAIL), 0);

    // The kind starts at a value the library would not return, so the 6 checked below must have
    // been written by the call. Size 0 with no buffer asks for the size alone.
    ThumbnailRequest request{0xDEAD, 0, nullptr};
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), 0);
    EXPECT_EQ(request.size, size);
    EXPECT_EQ(request.kind, 6u);

    // A size that differs copies nothing and still answers.
    Bytes buffer(stream.size(), 0xEE);
    // One byte short is enough to get no copy, not even a partial one; the 0xEE fill would show
    // any byte written. The call still answers 0 and replaces the wrong size with the right one,
    // so a caller has to compare the sizes to know whether the buffer was filled.
    request = {0, size - 1, buffer.data()};
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), 0);
    EXPECT_EQ(request.size, size);
    EXPECT_EQ(buffer, Bytes(stream.size(), 0xEE));

    request = {0, size, buffer.data()};
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), 0);
    EXPECT_EQ(buffer, stream);

    // The matching size with no buffer: -1, with the size and kind written.
    request = {0, size, nullptr};
    // Kind was reset to 0 before this call, so the 6 below shows that the answer is written even
    // though the call fails.
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), -1);
    EXPECT_EQ(request.size, size);
    EXPECT_EQ(request.kind, 6u);

    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, nullptr), -1);
}

TEST(GetThumbnail, LivesWithTheOpenedFile) {
    const std::string withThumbnail = JpegThumbnailFile("life.jpg");
    ThumbnailRequest request{0, 0, nullptr};

    // Without CaptureThumbnail the directory is listed, but there is no thumbnail.
    const int32_t listed = Open(withThumbnail, 0);
    // The file has four entries: the maker in the main directory, and Compression, the stream's
    // offset and its length in the thumbnail's. Capturing the thumbnail must not change this
    // count, which the second Open compares.
    EXPECT_GE(listed, 4);
    // Also holds when an earlier test in the same process left a thumbnail behind: a successful
    // Open without the option does not keep the old one.
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), VKB_E_NO_THUMBNAIL);
    EXPECT_EQ(Open(withThumbnail, VKB_CAPTURE_THUMBNAIL), listed);
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), 0);

    // A failed Open, also one failing on its own thumbnail, keeps the last one.
    EXPECT_EQ(Open("/nonexistent/file.jpg", VKB_CAPTURE_THUMBNAIL), -1);
    const Bytes stream = TinyJpeg();
    const std::string cut =
        WriteTempFile("cut.jpg", JpegDirectoryFile(Order::kBig, 6, stream, AtStream(), 0xFFFFFFFF));
    EXPECT_EQ(Open(cut, VKB_CAPTURE_THUMBNAIL), VKB_E_THUMBNAIL_READ);
    // The reset is needed, not just tidy: the previous call wrote the real size into the request,
    // and that size with a null buffer would be answered with -1.
    request = {0, 0, nullptr};
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), 0);
    EXPECT_EQ(request.size, static_cast<int32_t>(stream.size()));

    EXPECT_EQ(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), 0);
    request = {0, 0, nullptr};
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), 0) << "FreeEntries keeps the thumbnail";
    EXPECT_EQ(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_THUMBNAIL, nullptr), 0);
    // The request still carries the matching size and no buffer, which gives -1 while a thumbnail
    // exists. With the thumbnail freed, its absence is what gets reported.
    EXPECT_EQ(vkbBegin(VKB_CMD_GET_THUMBNAIL, &request), VKB_E_NO_THUMBNAIL);
}

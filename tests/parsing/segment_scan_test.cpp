// The scan for the Exif segment over whatever a JPEG file holds before it:
// other APP1 segments, many segments, fill bytes and markers without a
// length, and where the scan must give up.
#include <gtest/gtest.h>

#include "vkbcore.h"
#include "walk_support.h"

namespace vkbtest {
namespace {

using vkb::SourceFile;

Bytes SmallTiff() {
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().Ascii(0x010F, "Maker");
    return tiff.Build();
}

// SOI, the pieces as they are, the Exif segment, EOI.
Bytes JpegWith(const std::vector<Bytes>& pieces, const Bytes& tiff = SmallTiff()) {
    Bytes out = {0xFF, 0xD8};
    for (const Bytes& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
    Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    const Bytes exif = SegmentBytes({0xE1, payload});
    out.insert(out.end(), exif.begin(), exif.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

const Bytes kXmp = SegmentBytes({0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0, '<', '?', 'x', '>'}});
const Bytes kJfif = SegmentBytes({0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}});
const Bytes kIcc = SegmentBytes({0xE2, {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0}});
const Bytes kQuantisation = SegmentBytes({0xDB, Bytes(65, 1)});
// An APP1 that almost says Exif: "Exif" and 0x00 0x01.
const Bytes kNearlyExif = SegmentBytes({0xE1, {'E', 'x', 'i', 'f', 0, 1, 'I', 'I', 42, 0}});

Bytes Repeated(const Bytes& piece, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

struct ScanCase {
    const char* name;
    std::vector<Bytes> before;  // what lies between SOI and the Exif segment
    bool found;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class SegmentScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SegmentScanTest, FindsTheExifSegmentWhereItIs) {
    const ScanCase& c = GetParam();
    const Bytes tiff = SmallTiff();
    const Bytes jpeg = JpegWith(c.before, tiff);
    SourceFile file;
    ASSERT_TRUE(file.Open(WriteTempFile("scan.jpg", jpeg)));
    const vkb::ExifSegment segment = vkb::FindExifSegment(file);
    if (c.found) {
        EXPECT_EQ(segment.result, 1);
        // The Exif segment is the last one, right before EOI.
        EXPECT_EQ(segment.base, jpeg.size() - 2 - tiff.size());
    } else {
        EXPECT_EQ(segment.result, VKB_E_NOT_EXIF);
        EXPECT_EQ(segment.base, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, SegmentScanTest,
                         ::testing::Values(
                             // Photo editors put XMP (an APP1 of its own) and profiles first.
                             ScanCase{"behind_xmp", {kXmp}, true},
                             ScanCase{"behind_jfif_xmp_icc", {kJfif, kXmp, kIcc, kIcc}, true},
                             ScanCase{"behind_tables", {kJfif, kQuantisation, kQuantisation}, true},
                             ScanCase{"behind_twenty_segments", {Repeated(kIcc, 20)}, true},
                             ScanCase{"behind_an_app1_that_nearly_says_exif", {kNearlyExif}, true},
                             // Any number of 0xFF may stand before a marker.
                             ScanCase{"fill_before_exif", {{0xFF, 0xFF, 0xFF}}, true},
                             ScanCase{"fill_before_xmp", {{0xFF}, kXmp}, true},
                             // Markers without a length are stepped over.
                             ScanCase{"restart_markers", {{0xFF, 0xD0, 0xFF, 0xD7}}, true},
                             ScanCase{"tem_marker", {{0xFF, 0x01}}, true},
                             ScanCase{"second_soi", {{0xFF, 0xD8}, kJfif}, true},
                             // The image data or the end of the image come first.
                             ScanCase{"behind_sos", {SegmentBytes({0xDA, {1, 1, 0, 0, 0x3F, 0}})}, false},
                             ScanCase{"behind_eoi", {{0xFF, 0xD9}}, false},
                             // Bytes that are no marker where one must be.
                             ScanCase{"garbage_byte", {{0x00}}, false},
                             ScanCase{"stuffed_zero", {{0xFF, 0x00}}, false},
                             ScanCase{"text", {{'h', 'e', 'l', 'l', 'o'}}, false},
                             // Lengths below two count less than their own bytes.
                             ScanCase{"length_zero", {{0xFF, 0xE2, 0x00, 0x00}}, false},
                             ScanCase{"length_one", {{0xFF, 0xE2, 0x00, 0x01}}, false},
                             // A length that leads past the Exif segment and the end of the file.
                             ScanCase{"length_past_the_end", {{0xFF, 0xE2, 0xFF, 0xF0}}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SegmentScanTest, EndsAtTheEndOfTheFileInsideAMarkerOrIdentifier) {
    const Bytes jpeg = JpegWith({kXmp});
    const size_t exifAt = 2 + kXmp.size();
    // Cut inside the Exif segment's marker, its length and its identifier.
    for (size_t n : {exifAt + 1, exifAt + 3, exifAt + 4 + 5}) {
        SourceFile file;
        ASSERT_TRUE(file.Open(WriteTempFile("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + n))));
        EXPECT_EQ(vkb::FindExifSegment(file).result, VKB_E_NOT_EXIF) << n;
    }
}

TEST(SegmentScanTest, AnEditedPhotoOpensWithItsEntries) {
    for (Order order : {Order::kLittle, Order::kBig}) {
        TiffBuilder tiff(order);
        Ifd& exif = tiff.NewIfd();
        tiff.Ifd0().Ascii(0x010F, "Maker").Pointer(0x8769, exif);
        exif.Rational(0x829A, {{1, 125}});
        const Opened opened = OpenImage(JpegWith({kJfif, kXmp, kIcc}, tiff.Build()), "edited.jpg");
        ASSERT_EQ(opened.result, 0);
        EXPECT_EQ(Kinds(opened), (std::vector<uint32_t>{vkb::kIfdTiff, vkb::kIfdExif}));
        EXPECT_EQ(opened.store.EntryCount(), 3);
    }
}

TEST(SegmentScanTest, TiffFilesAreStillRecognised) {
    for (Order order : {Order::kLittle, Order::kBig}) {
        TiffBuilder tiff(order);
        tiff.Ifd0().Short(0x0112, {1});
        const Bytes image = tiff.Build();
        SourceFile file;
        ASSERT_TRUE(file.Open(WriteTempFile("scan.tiff", image)));
        EXPECT_EQ(vkb::FindExifSegment(file).result, VKB_E_NOT_EXIF);
        EXPECT_EQ(OpenImage(image, "scan.tiff").result, 0);
    }
}

}  // namespace
}  // namespace vkbtest

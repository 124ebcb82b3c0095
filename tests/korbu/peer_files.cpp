// Writes photographs of the sorts that phones and cameras make into a
// folder, for comparing korbu's numbers with another reader's: GPS in every
// quarter of the globe, below and above sea level, times with fractions of
// a second, offsets, lenses, both byte orders, TIFF beside JPEG, and values
// of the signed and real types.
//
//   korbu_peer_files FOLDER
#include <cstdio>
#include <string>

#include "temp_folder.h"
#include "tiff_builder.h"

namespace {

using namespace vkbtest;
using korbutest::WriteBytes;

// Degrees, minutes and seconds as a camera writes them: whole degrees and
// minutes, seconds to 1/100 or 1/10000.
using Dms = std::vector<std::pair<uint32_t, uint32_t>>;

// PhoneFile reads this record and main fills it by position, so the order of the members is part
// of the contract: several neighbours share a type, and swapping two of them would still compile
// and write wrong values. The pointers are borrowed from string literals and never freed.
struct Phone {
    Order order;
    const char* make;
    const char* model;
    const char* lens;
    const char* taken;
    // Written to both 0x9010 and 0x9011, as the one time in taken serves for three entries.
    const char* offset;
    const char* latitudeRef;
    Dms latitude;
    const char* longitudeRef;
    Dms longitude;
    // Carries the sign of the altitude, whose rational is unsigned: 1 with 12345/1000 means 12.345
    // m below sea level, 0 with 4021/100 means 40.21 m above it.
    uint8_t altitudeRef;
    std::pair<uint32_t, uint32_t> altitude;
    // Hours, minutes and seconds in UTC, each a rational, so fractions of a second go into the
    // last pair: 975/100 is 9.75 s.
    Dms time;
    const char* date;
};

Bytes PhoneFile(const Phone& p) {
    TiffBuilder tiff(p.order);
    // All three references stay in use after the later NewIfd calls, so the builder must not move
    // a directory once it has handed it out.
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& exif = tiff.NewIfd();
    Ifd& gps = tiff.NewIfd();
    ifd0.Ascii(0x010F, p.make).Ascii(0x0110, p.model).Short(0x0112, {6}).Rational(0x011A, {{72, 1}});
    ifd0.Rational(0x011B, {{72, 1}}).Short(0x0128, {2}).Ascii(0x0132, p.taken);
    // These entries tie the two directories to IFD0; a reader finds them by following the
    // pointers.
    ifd0.Pointer(0x8769, exif).Pointer(0x8825, gps);
    exif.Rational(0x829A, {{1, 120}}).Rational(0x829D, {{178, 100}}).Short(0x8827, {50});
    exif.Ascii(0x9003, p.taken).Ascii(0x9004, p.taken).Ascii(0x9010, p.offset).Ascii(0x9011, p.offset);
    // Signed values in two styles: -1234/100 is exactly -12.34, while -2/3 has no finite decimal
    // and shows how each reader rounds.
    exif.SRational(0x9203, {{-1234, 100}}).SRational(0x9204, {{-2, 3}}).Rational(0x9205, {{169, 100}});
    exif.Rational(0x920A, {{425, 100}}).Short(0x9214, {2015, 1511, 2217, 1330});
    exif.Long(0xA002, {4032}).Long(0xA003, {3024}).Short(0xA405, {26});
    exif.Rational(0xA432, {{425, 100}, {425, 100}, {178, 100}, {178, 100}});
    exif.Ascii(0xA433, p.make).Ascii(0xA434, p.lens);
    // The degrees are unsigned and the letter beside them gives the hemisphere. "S" with 33, 26
    // and 5678/100 is -(33 + 26/60 + 56.78/3600), about -33.449106.
    gps.Byte(0x0000, {2, 2, 0, 0}).Ascii(0x0001, p.latitudeRef).Rational(0x0002, p.latitude);
    gps.Ascii(0x0003, p.longitudeRef).Rational(0x0004, p.longitude);
    gps.Byte(0x0005, {p.altitudeRef}).Rational(0x0006, {p.altitude});
    gps.Rational(0x0007, p.time).Rational(0x000D, {{0, 1}}).Ascii(0x000C, "K");
    gps.Ascii(0x0010, "T").Rational(0x0011, {{35512, 100}}).Ascii(0x001D, p.date);
    return WrapInJpeg(tiff.Build());
}

// A camera's file, big-endian, with padded names, integer-only GPS time and
// a thumbnail directory.
Bytes CameraFile() {
    // Differs from PhoneFile on purpose in its shapes: no GPS directory, an interoperability
    // directory below Exif, and a thumbnail directory.
    TiffBuilder tiff(Order::kBig);
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& exif = tiff.NewIfd();
    Ifd& interop = tiff.NewIfd();
    Ifd& ifd1 = tiff.NewIfd();
    // The trailing spaces in the model are part of the test value: trimming them here would remove
    // the padded-name case.
    ifd0.Ascii(0x010F, "NIKON CORPORATION").Ascii(0x0110, "NIKON Z 6     ").Short(0x0112, {1});
    ifd0.Rational(0x011A, {{300, 1}}).Rational(0x011B, {{300, 1}}).Short(0x0128, {2});
    ifd0.Pointer(0x8769, exif);
    exif.Rational(0x829A, {{1, 8000}}).Rational(0x829D, {{14, 10}}).Short(0x8822, {3}).Short(0x8827, {12800});
    exif.Short(0x8830, {2}).Long(0x8832, {12800}).Ascii(0x9003, "2021:12:31 23:59:59");
    // Two edge cases of division: 0/6 is a plain zero despite its denominator, while 0/0 has no
    // value, and a reader must not divide by it blindly.
    exif.SRational(0x9204, {{0, 6}}).Rational(0x9206, {{0, 0}}).Rational(0x920A, {{500, 10}});
    // The image size is in SHORTs here and in LONGs in PhoneFile, so both widths are compared.
    exif.Short(0xA002, {6048}).Short(0xA003, {4024}).Short(0xA405, {50});
    exif.Ascii(0xA434, "NIKKOR Z 50mm f/1.8 S").Pointer(0xA005, interop);
    interop.Ascii(0x0001, "R98").Undefined(0x0002, {'0', '1', '0', '0'});
    ifd1.Short(0x0103, {6}).Rational(0x011A, {{72, 1}}).Rational(0x011B, {{72, 1}}).Short(0x0128, {2});
    // The thumbnail directory is attached by this call, not through a pointer entry as exif and
    // interop are.
    tiff.SetThumbnailIfd(ifd1);
    return WrapInJpeg(tiff.Build());
}

// A TIFF scan: no Exif directory, the size and orientation in IFD0 only.
Bytes ScanFile() {
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().Long(0x0100, {2480}).Long(0x0101, {3508}).Short(0x0102, {8}).Short(0x0103, {1});
    tiff.Ifd0().Short(0x0106, {1}).Ascii(0x010F, "Scanner Co").Ascii(0x0110, "Flatbed 9").Short(0x0112, {8});
    tiff.Ifd0().Rational(0x011A, {{600, 1}}).Rational(0x011B, {{600, 1}}).Short(0x0128, {2});
    // Returned without WrapInJpeg, which makes this the one bare TIFF of the set.
    return tiff.Build();
}

// Tags of no standard, one of each signed and real type and of rationals
// with zero denominators, in IFD0, where other readers show them by number.
Bytes TypesFile(Order order) {
    // main calls this with both byte orders and the same values, so the two files should read
    // alike except for their order.
    TiffBuilder tiff(order);
    tiff.Ifd0().Ascii(0x010F, "Types").SByte(0xC000, {-128, -1, 0, 127}).SShort(0xC001, {-32768, -2, 32767});
    // 2147483648 does not fit an int, so the lowest value is written as a subtraction that stays
    // within int.
    tiff.Ifd0().SLong(0xC002, {-2147483647 - 1, -5, 2147483647}).Float(0xC003, {0.1f, -2.5f, 3.0e-6f});
    // The sign may sit in the denominator: 5/-4 is -1.25, beside the usual -7/2, which is -3.5.
    tiff.Ifd0().Double(0xC004, {0.1, -1e-7, 123456.789}).SRational(0xC005, {{-7, 2}, {5, -4}});
    // The largest unsigned 32-bit number stands once on each side of the fraction; read as signed
    // it would turn into -1.
    tiff.Ifd0().Rational(0xC006, {{4294967295u, 1}, {1, 4294967295u}}).Short(0xC007, {0, 65535});
    tiff.Ifd0().Long(0xC008, {4294967295u});
    return WrapInJpeg(tiff.Build());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: korbu_peer_files FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    // South, west and below sea level, so all three signs are negative. The GPS time 10:08:09.75
    // is the local 07:08:09 moved by the offset of -03:00, plus a fraction.
    WriteBytes(folder + "/phone_south_west.jpg", PhoneFile({Order::kLittle,
                                                            "Apple",
                                                            "iPhone 13",
                                                            "iPhone 13 back dual wide camera 5.1mm f/1.6",
                                                            "2023:02:14 07:08:09",
                                                            "-03:00",
                                                            "S",
                                                            {{33, 1}, {26, 1}, {5678, 100}},
                                                            "W",
                                                            {{70, 1}, {36, 1}, {3141, 100}},
                                                            1,
                                                            {12345, 1000},
                                                            {{10, 1}, {8, 1}, {975, 100}},
                                                            "2023:02:14"}));
    // The positive counterpart, in the other byte order. Its GPS seconds are 59999/10000, or
    // 5.9999, which become 6 when rounded to fewer than four decimals.
    WriteBytes(folder + "/phone_north_east.jpg", PhoneFile({Order::kBig,
                                                            "Google",
                                                            "Pixel 7",
                                                            "Pixel 7 back camera 6.81mm f/1.85",
                                                            "2022:08:01 18:30:00",
                                                            "+09:00",
                                                            "N",
                                                            {{35, 1}, {39, 1}, {292080, 10000}},
                                                            "E",
                                                            {{139, 1}, {44, 1}, {284520, 10000}},
                                                            0,
                                                            {4021, 100},
                                                            {{9, 1}, {29, 1}, {59999, 10000}},
                                                            "2022:08:01"}));
    WriteBytes(folder + "/camera_mm.jpg", CameraFile());
    WriteBytes(folder + "/scan.tif", ScanFile());
    WriteBytes(folder + "/types_ii.jpg", TypesFile(Order::kLittle));
    WriteBytes(folder + "/types_mm.jpg", TypesFile(Order::kBig));
    return 0;
}

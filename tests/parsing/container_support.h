#pragma once

#include <tuple>
#include <vector>

#include "walk_support.h"

namespace vkbtest {

// Every entry of an opened file as the raw mode hands it out: its
// directory's kind and its fields as stored, in slot and file order.
using RawEntry = std::tuple<uint32_t, uint16_t, uint16_t, uint16_t, uint32_t, Bytes>;

inline std::vector<RawEntry> RawEntries(const Opened& opened) {
    std::vector<RawEntry> entries;
    for (size_t d = 0; d < opened.store.directories.size(); ++d) {
        for (const vkb::Entry& e : opened.store.directories[d])
            entries.emplace_back(opened.visitor.directories.at(d).first, e.byteOrder, e.rawTag, e.rawType,
                                 e.rawCount, Bytes(e.rawValue.begin(), e.rawValue.end()));
    }
    return entries;
}

// A TIFF structure with the four directories Exif files carry and a JPEG
// thumbnail: IFD0, Exif (with values stored at offsets), Interoperability,
// GPS and IFD1.
inline Bytes FullTiff(Order order) {
    TiffBuilder tiff(order);
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& exif = tiff.NewIfd();
    Ifd& interop = tiff.NewIfd();
    Ifd& gps = tiff.NewIfd();
    Ifd& ifd1 = tiff.NewIfd();
    const int thumbnail = tiff.AddBlob(TinyJpeg());
    ifd0.Ascii(0x010F, "Maker of cameras").Ascii(0x0110, "Model 7").Short(0x0112, {6});
    ifd0.Rational(0x011A, {{72, 1}}).Pointer(0x8769, exif).Pointer(0x8825, gps);
    exif.Rational(0x829A, {{1, 125}}).Rational(0x829D, {{28, 10}}).Ascii(0x9003, "2024:05:06 07:08:09");
    exif.Undefined(0x927C, Bytes(40, 0x5A)).Pointer(0xA005, interop);
    interop.Ascii(0x0001, "R98");
    gps.Byte(0x0000, {2, 3, 0, 0}).Ascii(0x0001, "N").Rational(0x0002, {{52, 1}, {30, 1}, {1234, 100}});
    ifd1.Short(0x0103, {6})
        .BlobOffset(0x0201, thumbnail)
        .Long(0x0202, {static_cast<uint32_t>(TinyJpeg().size())});
    tiff.SetThumbnailIfd(ifd1);
    return tiff.Build();
}

}  // namespace vkbtest

#pragma once

// Photos built for korbu's tests, beside the samples.

#include "tiff_builder.h"

namespace korbutest {

// A JPEG whose thumbnail directory names a JPEG stream past the end of the
// file: its entries are fine, its thumbnail cannot be read.
inline vkbtest::Bytes ThumbnailOutsideTheFile() {
    vkbtest::TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker").Ascii(0x0110, "Outside");
    vkbtest::Ifd& ifd1 = tiff.NewIfd();
    tiff.SetThumbnailIfd(ifd1);
    ifd1.Short(0x0103, {6}).Long(0x0201, {100000}).Long(0x0202, {500});
    return vkbtest::WrapInJpeg(tiff.Build());
}

}  // namespace korbutest

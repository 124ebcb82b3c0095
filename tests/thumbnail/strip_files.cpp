/*
 * Builds TIFF files, bare or wrapped in a JPEG, whose thumbnail directory describes an image in
 * strips, with consistent entries or deliberately contradictory ones. BuildStripFile makes the
 * pixels and runs Fill twice on separate builders: once to learn where the strips land, once with
 * those positions as offsets. Both runs must add the same blobs and the same number of offsets, or
 * the learned positions would be wrong. Offsets given by the shape are written as they are and
 * need no first run.
 */
#include "strip_files.h"

#include <algorithm>
#include <string>

namespace vkbtest {

namespace {

Bytes Pixels(const StripShape& shape) {
    Bytes pixels(size_t{shape.width} * shape.height * shape.samples);
    // The odd factor makes the pattern repeat only after 256 bytes, so strips that are swapped or
    // shifted are noticed.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    return pixels;
}

// Fills IFD0 and the thumbnail directory; the strips are blobs 0 to n-1.
// Returns the number of entries of the thumbnail directory.
int Fill(TiffBuilder& tiff, const StripShape& shape, const Bytes& pixels,
         const std::vector<uint32_t>& offsets, uint32_t stripLength) {
    tiff.Ifd0().Ascii(0x010F, "Maker");
    for (int i = 0; i < shape.strips; ++i) {
        const size_t from = size_t(i) * stripLength;
        const size_t to = std::min(pixels.size(), from + stripLength);
        Bytes strip(pixels.begin() + from, pixels.begin() + to);
        // Only the stored bytes are halved; the length entry written below still gives the full
        // strip.
        if (shape.truncateLastStrip && i == shape.strips - 1) strip.resize(strip.size() / 2);
        tiff.AddBlob(strip);
    }
    if (shape.paddingBytes) tiff.AddBlob(Bytes(shape.paddingBytes, 0x5A));

    Ifd& ifd = tiff.NewIfd();
    tiff.SetThumbnailIfd(ifd);
    int n = 0;
    // Each call that adds an entry returns the directory, so wrapping it in this counter keeps the
    // total right whichever optional entries the shape asks for.
    auto count = [&n](Ifd&) { ++n; };
    if (shape.subfileType) count(ifd.Long(254, {1}));
    count(ifd.Short(256, {static_cast<uint16_t>(shape.width)}));
    count(ifd.Short(257, {static_cast<uint16_t>(shape.height)}));
    count(shape.samples == 3 ? ifd.Short(258, {8, 8, 8}) : ifd.Short(258, {8}));
    count(ifd.Short(259, {static_cast<uint16_t>(shape.planarAfterJpeg ? 6 : 1)}));
    count(ifd.Short(262, {static_cast<uint16_t>(shape.samples == 3 ? 2 : 1)}));
    if (shape.description) count(ifd.Ascii(270, "a thumbnail of two rows"));
    switch (shape.offsetsType) {
        case kTypeShort: {
            // The offsets are narrowed to 16 bits here, so only those up to 65535 keep their
            // value.
            std::vector<uint16_t> shorts(offsets.begin(), offsets.end());
            count(ifd.Short(273, shorts));
            break;
        }
        case kTypeRational: {
            std::vector<std::pair<uint32_t, uint32_t>> pairs;
            for (uint32_t o : offsets) pairs.emplace_back(o, 1);
            count(ifd.Rational(273, pairs));
            break;
        }
        case kTypeAscii:
            count(ifd.Ascii(273, std::to_string(offsets.at(0))));
            break;
        default:
            count(ifd.Long(273, offsets));
    }
    count(ifd.Short(277, {shape.samples}));
    // Rounded up, so that the last strip takes the shorter rest: 5 rows in 3 strips give (5 + 2) /
    // 3 = 2 rows, stored as 2, 2 and 1. BuildStripFile uses the same formula for the strip length.
    const uint32_t rowsPerStrip = (shape.height + shape.strips - 1) / shape.strips;
    count(ifd.Short(278, {static_cast<uint16_t>(rowsPerStrip)}));
    std::vector<uint32_t> lengths;
    if (shape.lengths) {
        lengths = *shape.lengths;
    } else {
        const int total = shape.lengthsCount < 0 ? shape.strips : shape.lengthsCount;
        for (int i = 0; i < total; ++i) {
            // Limited to the pixel count so that the subtraction below can't wrap; a length beyond
            // the image becomes 0.
            const size_t from = std::min(pixels.size(), size_t(i) * stripLength);
            lengths.push_back(static_cast<uint32_t>(std::min<size_t>(stripLength, pixels.size() - from)));
        }
    }
    count(ifd.Long(279, lengths));
    count(ifd.Rational(282, {{72, 1}}));
    count(ifd.Rational(283, {{72, 1}}));
    if (shape.planarAfterJpeg) count(ifd.Short(284, {1}));
    count(ifd.Short(296, {2}));
    if (shape.bigShortCount) count(ifd.Short(0xC000, std::vector<uint16_t>(shape.bigShortCount, 7)));
    // The tags start over after 0x3000 entries, which keeps them within 16 bits, so larger counts
    // repeat tags.
    for (int i = 0; i < shape.extraShortEntries; ++i)
        count(ifd.Short(static_cast<uint16_t>(0xC001 + i % 0x3000), {static_cast<uint16_t>(i)}));
    return n;
}

}  // namespace

StripFile BuildStripFile(Order order, const StripShape& shape) {
    StripFile out;
    out.pixels = Pixels(shape);
    const uint32_t rowsPerStrip = (shape.height + shape.strips - 1) / shape.strips;
    out.stripLength = rowsPerStrip * shape.width * shape.samples;

    // The strips' positions depend only on the sizes of what comes before
    // them, so a first build with placeholder offsets tells them.
    const int offsetsCount = shape.offsetsCount < 0 ? shape.strips : shape.offsetsCount;
    std::vector<uint32_t> offsets(shape.offsets ? shape.offsets->size() : size_t(offsetsCount), 0);
    if (!shape.offsets) {
        TiffBuilder probe(order);
        Fill(probe, shape, out.pixels, offsets, out.stripLength);
        for (int i = 0; i < offsetsCount; ++i) {
            // Offsets beyond the last strip name that strip again, since there is no further blob
            // to point to.
            const int blob = shape.allAtFirstStrip ? 0 : std::min(i, shape.strips - 1);
            offsets[i] = probe.BlobPosition(blob);
        }
    } else {
        offsets = *shape.offsets;
    }
    TiffBuilder tiff(order);
    out.sourceEntries = Fill(tiff, shape, out.pixels, offsets, out.stripLength);
    Bytes image = tiff.Build();
    if (shape.truncateLastStrip && (out.pixels.size() / 2) % 2 == 1) image.pop_back();  // blob padding
    out.file = shape.inJpeg ? WrapInJpeg(image) : image;
    return out;
}

}  // namespace vkbtest

#pragma once

// The image directories IFD0's SubIFDs entry points to, in a raw file (DNG,
// NEF, ARW, PEF...): where the full image is described when IFD0 holds a
// preview. The walk does not make them Exif directories (the store's slots
// are the Exif ones); their image-structure entries are handed to the
// visitor as the entries of one metadata directory, kIfdSubImages.

#include <cstdint>

#include "exif/byte_order.h"
#include "parsing/directory_walk.h"
#include "platform/source_file.h"

namespace vkb {

// Where the SubIFDs entry's offsets lie, as the entry says.
struct SubImageSite {
    SourceFile& file;
    uint64_t tiffBase;  // offsets count from the TIFF header
    ByteOrder order;
    uint16_t type;                      // LONG or IFD
    uint32_t count;                     // offsets
    std::span<const uint8_t, 4> field;  // the offset itself, or where the offsets lie
};

struct SubImageLimits {
    static constexpr uint32_t kMaxDirectories = 8;            // no camera writes more than four
    static constexpr uint32_t kMaxEntriesPerDirectory = 512;  // entries looked through in each
};

// Hands each SubIFD's image-structure entries (NewSubfileType, ImageWidth,
// ImageLength, BitsPerSample, Compression, PhotometricInterpretation,
// SamplesPerPixel), in that order, to `visitor`, for each that has an
// ImageWidth: each directory's run is ascending by tag and holds
// ImageWidth, so a tag not above the one before starts the next
// directory's. A SubIFD that is damaged or points to one already read
// gives what could be read.
void ReadSubImages(const SubImageSite& site, DirectoryVisitor& visitor);

}  // namespace vkb

#pragma once

// Where a HEIF file's items lie: the item location box ('iloc') read for
// one item's extents, shared by the Exif reader and the metadata finder.

#include <array>
#include <cstdint>
#include <optional>

#include "parsing/container_limits.h"
#include "parsing/iso_bmff.h"
#include "platform/bounded_reader.h"
#include "platform/source_file.h"

namespace vkb {

struct Extent {
    uint64_t offset;
    uint64_t length;  // 0: to the end of the file (or of 'idat')
};

// Left uninitialised: only the first extentCount extents are ever read,
// and clearing (and copying) a kilobyte per Open cost more than the rest of
// the item's location.
struct ItemLocation {
    uint8_t constructionMethod = 0;  // 0 file offsets, 1 within 'idat'
    uint32_t extentCount = 0;
    std::array<Extent, limits::kMaxExifExtents> extents;
};

// An item id: 4 bytes when `wide`, else 2.
std::optional<uint32_t> ReadId(BoundedReader& reader, bool wide);

// The location of item `wanted` in the item location box, into
// `location`; false when it is not listed, lists more than
// limits::kMaxExifExtents extents or its fields cannot be read.
bool LocateItem(SourceFile& file, const Box& iloc, uint32_t wanted, ItemLocation& location);

// The range an extent covers within [begin, end); nothing when it reaches
// outside. A length of 0 means the rest of the range.
std::optional<Extent> Resolve(const Extent& extent, uint64_t begin, uint64_t end);

}  // namespace vkb

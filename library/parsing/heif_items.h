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

struct ItemLocation {
    uint8_t constructionMethod = 0;  // 0 file offsets, 1 within 'idat'
    uint32_t extentCount = 0;
    std::array<Extent, limits::kMaxExifExtents> extents{};
};

// An unsigned number of 0, 4 or 8 bytes, big-endian; nothing for another
// width or a read past the box.
std::optional<uint64_t> ReadSized(BoundedReader& reader, uint32_t width);
// An item id: 4 bytes when `wide`, else 2.
std::optional<uint32_t> ReadId(BoundedReader& reader, bool wide);

// The location of item `wanted` in the item location box; nothing when it
// is not listed, lists more than limits::kMaxExifExtents extents or its
// fields cannot be read.
std::optional<ItemLocation> LocateItem(SourceFile& file, const Box& iloc, uint32_t wanted);

// The range an extent covers within [begin, end); nothing when it reaches
// outside. A length of 0 means the rest of the range.
std::optional<Extent> Resolve(const Extent& extent, uint64_t begin, uint64_t end);

}  // namespace vkb

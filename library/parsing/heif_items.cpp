#include "parsing/heif_items.h"

#include <algorithm>

namespace vkb {

std::optional<uint64_t> ReadSized(BoundedReader& reader, uint32_t width) {
    switch (width) {
        case 0:
            return 0;
        case 4:
            return reader.ReadU32();
        case 8: {
            const auto bytes = reader.ReadFixed<8>();
            if (!bytes) return std::nullopt;
            return Decode<uint64_t>(*bytes, Endian::kBig);
        }
        default:
            return std::nullopt;
    }
}

std::optional<uint32_t> ReadId(BoundedReader& reader, bool wide) {
    if (wide) return reader.ReadU32();
    const auto id = reader.ReadU16();
    if (!id) return std::nullopt;
    return *id;
}

// The item location box:
//   FullBox version 0, 1 or 2;
//   4 bits offset size, 4 bits length size, 4 bits base offset size,
//   4 bits index size (versions 1 and 2; reserved in 0);
//   item count, 2 bytes (4 in version 2); for each item:
//     item id, 2 bytes (4 in version 2);
//     versions 1 and 2: 12 bits reserved, 4 bits construction method;
//     2 bytes data reference index; base offset (base offset size bytes);
//     2 bytes extent count; for each extent: an index (index size bytes,
//     versions 1 and 2), the offset and the length (their sizes' bytes).
// Every item before the wanted one is passed over entry by entry: the box
// is read whole (at most limits::kMaxItemLocationBytes) and each field
// through the bounded reader, so no count can lead a read outside it.
std::optional<ItemLocation> LocateItem(SourceFile& file, const Box& iloc, uint32_t wanted) {
    const auto bytes = ReadBoxContent(file, iloc, 0, limits::kMaxItemLocationBytes);
    if (!bytes) return std::nullopt;
    BoundedReader reader(*bytes, Endian::kBig);
    const auto head = reader.ReadU32();
    const auto sizes = reader.ReadU16();
    if (!head || !sizes) return std::nullopt;
    const uint32_t version = *head >> 24;
    if (version > 2) return std::nullopt;
    const uint32_t offsetSize = *sizes >> 12, lengthSize = (*sizes >> 8) & 0xF;
    const uint32_t baseOffsetSize = (*sizes >> 4) & 0xF, indexSize = version == 0 ? 0 : *sizes & 0xF;
    const auto validSize = [](uint32_t size) { return size == 0 || size == 4 || size == 8; };
    if (!validSize(offsetSize) || !validSize(lengthSize) || !validSize(baseOffsetSize) ||
        !validSize(indexSize))
        return std::nullopt;
    const size_t extentBytes = indexSize + offsetSize + lengthSize;
    const auto itemCount = ReadId(reader, version == 2);
    if (!itemCount) return std::nullopt;

    for (uint32_t i = 0; i < std::min(*itemCount, limits::kMaxItems); ++i) {
        const auto id = ReadId(reader, version == 2);
        if (!id) return std::nullopt;
        uint8_t constructionMethod = 0;
        if (version != 0) {
            const auto method = reader.ReadU16();
            if (!method) return std::nullopt;
            constructionMethod = static_cast<uint8_t>(*method & 0xF);
        }
        const auto dataReference = reader.ReadU16();
        const auto baseOffset = ReadSized(reader, baseOffsetSize);
        const auto extentCount = reader.ReadU16();
        if (!dataReference || !baseOffset || !extentCount) return std::nullopt;
        if (*id != wanted) {
            // Another item: its extents are passed over in one step.
            if (!reader.Read(size_t{*extentCount} * extentBytes)) return std::nullopt;
            continue;
        }
        if (*extentCount == 0 || *extentCount > limits::kMaxExifExtents) return std::nullopt;
        ItemLocation location;
        location.constructionMethod = constructionMethod;
        for (uint32_t e = 0; e < *extentCount; ++e) {
            const auto index = ReadSized(reader, indexSize);
            const auto offset = ReadSized(reader, offsetSize);
            const auto length = ReadSized(reader, lengthSize);
            if (!index || !offset || !length) return std::nullopt;
            // base + offset is a position in a file of at most 2^64 bytes:
            // a sum that wraps lies in no file.
            if (*offset > UINT64_MAX - *baseOffset) return std::nullopt;
            location.extents[e] = {*baseOffset + *offset, *length};
        }
        location.extentCount = *extentCount;
        return location;
    }
    return std::nullopt;
}

std::optional<Extent> Resolve(const Extent& extent, uint64_t begin, uint64_t end) {
    if (extent.offset > end - begin) return std::nullopt;
    const uint64_t start = begin + extent.offset;
    const uint64_t length = extent.length == 0 ? end - start : extent.length;
    if (length > end - start) return std::nullopt;
    return Extent{start, length};
}

}  // namespace vkb

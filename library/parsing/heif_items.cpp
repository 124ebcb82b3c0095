#include "parsing/heif_items.h"

#include <algorithm>

namespace vkb {

namespace {

// An unsigned number of 0, 4 or 8 bytes, big-endian, into `value`; false
// for another width or a read past the box. A flag and an out-parameter:
// the item location loop reads one per item and extent, and a 16-byte
// optional returned through memory stalled each of those reads.
[[gnu::always_inline]] inline bool ReadSized(BoundedReader& reader, uint32_t width, uint64_t& value) {
    switch (width) {
        case 0:
            value = 0;
            return true;
        case 4: {
            const auto narrow = reader.ReadU32();
            value = narrow.value_or(0);
            return narrow.has_value();
        }
        case 8: {
            const auto high = reader.ReadU32();
            const auto low = high ? reader.ReadU32() : std::nullopt;
            value = uint64_t{high.value_or(0)} << 32 | low.value_or(0);
            return low.has_value();
        }
        default:
            return false;
    }
}

}  // namespace

std::optional<uint32_t> ReadId(BoundedReader& reader, bool wide) {
    if (wide) return reader.ReadU32();
    const auto id = reader.ReadU16();
    if (!id) return std::nullopt;
    return *id;
}

// The location of item `wanted` in the item location box:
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
// The box is read where it lies when the file's head holds it (a phone's
// lists some fifty items), and copied out of the file only when it does not.
bool LocateItem(SourceFile& file, const Box& iloc, uint32_t wanted, ItemLocation& location) {
    if (iloc.ContentSize() > limits::kMaxItemLocationBytes) return false;
    const size_t size = static_cast<size_t>(iloc.ContentSize());
    std::vector<uint8_t> copy;
    const uint8_t* bytes = file.HeadAt(iloc.content, size);
    if (bytes == nullptr) {
        const auto read = ReadBoxContent(file, iloc, 0, limits::kMaxItemLocationBytes);
        if (!read) return false;
        copy = std::move(*read);
        bytes = copy.data();
    }
    BoundedReader reader(std::span<const uint8_t>(bytes, size), Endian::kBig);
    const auto head = reader.ReadU32();
    const auto sizes = reader.ReadU16();
    if (!head || !sizes) return false;
    const uint32_t version = *head >> 24;
    if (version > 2) return false;
    const uint32_t offsetSize = *sizes >> 12, lengthSize = (*sizes >> 8) & 0xF;
    const uint32_t baseOffsetSize = (*sizes >> 4) & 0xF, indexSize = version == 0 ? 0 : *sizes & 0xF;
    const auto validSize = [](uint32_t width) { return width == 0 || width == 4 || width == 8; };
    if (!validSize(offsetSize) || !validSize(lengthSize) || !validSize(baseOffsetSize) ||
        !validSize(indexSize))
        return false;
    const size_t extentBytes = indexSize + offsetSize + lengthSize;
    const auto itemCount = ReadId(reader, version == 2);
    if (!itemCount) return false;

    for (uint32_t i = 0; i < std::min(*itemCount, limits::kMaxItems); ++i) {
        const auto id = ReadId(reader, version == 2);
        if (!id) return false;
        uint8_t constructionMethod = 0;
        if (version != 0) {
            const auto method = reader.ReadU16();
            if (!method) return false;
            constructionMethod = static_cast<uint8_t>(*method & 0xF);
        }
        const auto dataReference = reader.ReadU16();
        uint64_t baseOffset = 0;
        const bool based = ReadSized(reader, baseOffsetSize, baseOffset);
        const auto extentCount = reader.ReadU16();
        if (!dataReference || !based || !extentCount) return false;
        if (*id != wanted) {
            // Another item: its extents are passed over in one step.
            if (!reader.Skip(size_t{*extentCount} * extentBytes)) return false;
            continue;
        }
        if (*extentCount == 0 || *extentCount > limits::kMaxExifExtents) return false;
        location.constructionMethod = constructionMethod;
        for (uint32_t e = 0; e < *extentCount; ++e) {
            uint64_t index = 0, offset = 0, length = 0;
            if (!ReadSized(reader, indexSize, index) || !ReadSized(reader, offsetSize, offset) ||
                !ReadSized(reader, lengthSize, length))
                return false;
            // base + offset is a position in a file of at most 2^64 bytes:
            // a sum that wraps lies in no file.
            if (offset > UINT64_MAX - baseOffset) return false;
            location.extents[e] = {baseOffset + offset, length};
        }
        location.extentCount = *extentCount;
        return true;
    }
    return false;
}

std::optional<Extent> Resolve(const Extent& extent, uint64_t begin, uint64_t end) {
    if (extent.offset > end - begin) return std::nullopt;
    const uint64_t start = begin + extent.offset;
    const uint64_t length = extent.length == 0 ? end - start : extent.length;
    if (length > end - start) return std::nullopt;
    return Extent{start, length};
}

}  // namespace vkb

#include "parsing/heif_source.h"

#include <algorithm>
#include <optional>

#include "parsing/container_limits.h"
#include "parsing/exif_payload.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kFullBoxFields = 4;  // 1 byte version, 3 bytes flags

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

[[gnu::always_inline]] inline std::optional<uint32_t> ReadId(BoundedReader& reader, bool wide) {
    if (wide) return reader.ReadU32();
    const auto id = reader.ReadU16();
    if (!id) return std::nullopt;
    return *id;
}

// The id of the first item of type 'Exif' in the item information box:
//   FullBox; entry count, 2 bytes (version 0) or 4; then 'infe' boxes:
//   FullBox version 2 or 3; item id, 2 bytes (version 2) or 4; 2 bytes
//   protection index; 4 bytes item type. Versions 0 and 1 have no type.
std::optional<uint32_t> FindExifItem(SourceFile& file, const Box& iinf, BoxBudget& budget) {
    std::array<uint8_t, 1> version{};
    if (iinf.ContentSize() < kFullBoxFields || file.ReadAt(iinf.content, version) != 1) return std::nullopt;
    const uint64_t countSize = version[0] == 0 ? 2 : 4;
    BoxCursor entries(file, iinf, kFullBoxFields + countSize, budget);
    for (uint32_t n = 0; n < limits::kMaxItems; ++n) {
        const auto infe = entries.Next();
        if (!infe) return std::nullopt;
        if (infe->type != FourCc("infe")) continue;
        std::array<uint8_t, 14> fields{};
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(fields.size(), infe->ContentSize()));
        const size_t got = file.ReadAt(infe->content, std::span(fields).first(wanted));
        BoundedReader reader(std::span<const uint8_t>(fields).first(got), Endian::kBig);
        const auto head = reader.ReadU32();  // version and flags
        if (!head || (*head >> 24) < 2) continue;
        const auto id = ReadId(reader, (*head >> 24) >= 3);
        const auto protection = reader.ReadU16();
        const auto type = reader.ReadU32();
        if (id && protection && type && *type == FourCc("Exif")) return *id;
    }
    return std::nullopt;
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
    const auto validSize = [](uint32_t size) { return size == 0 || size == 4 || size == 8; };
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

// The range an extent covers within [begin, end); nothing when it reaches
// outside. A length of 0 means the rest of the range.
std::optional<Extent> Resolve(const Extent& extent, uint64_t begin, uint64_t end) {
    if (extent.offset > end - begin) return std::nullopt;
    const uint64_t start = begin + extent.offset;
    const uint64_t length = extent.length == 0 ? end - start : extent.length;
    if (length > end - start) return std::nullopt;
    return Extent{start, length};
}

}  // namespace

ExifLocation FindHeifExif(SourceFile& file, BoxBudget& budget) {
    const ExifLocation none = ExifLocation::Failed(VKB_E_NOT_EXIF);
    BoxCursor top(file, 0, file.Size(), budget);
    const auto meta = top.Find(FourCc("meta"));
    if (!meta) return none;

    std::optional<Box> iinf, iloc, idat;
    BoxCursor children(file, *meta, kFullBoxFields, budget);
    while (const auto box = children.Next()) {
        if (box->type == FourCc("iinf") && !iinf) iinf = box;
        if (box->type == FourCc("iloc") && !iloc) iloc = box;
        if (box->type == FourCc("idat") && !idat) idat = box;
    }
    if (!iinf || !iloc) return none;
    const auto item = FindExifItem(file, *iinf, budget);
    if (!item) return none;
    ItemLocation location;
    if (!LocateItem(file, *iloc, *item, location)) return none;

    // Extents count from the file's start (method 0) or the 'idat' content (1).
    uint64_t begin = 0, end = file.Size();
    if (location.constructionMethod == 1) {
        if (!idat) return none;
        begin = idat->content;
        end = idat->end;
    } else if (location.constructionMethod != 0) {
        return none;  // 2: the bytes of other items, which no writer uses for Exif
    }
    std::array<Extent, limits::kMaxExifExtents> ranges;  // the first extentCount are set
    uint64_t total = 0;
    for (uint32_t e = 0; e < location.extentCount; ++e) {
        const auto range = Resolve(location.extents[e], begin, end);
        if (!range) return none;
        ranges[e] = *range;
        total += range->length;  // each at most the file's size: no wrap in 64 extents
    }
    if (location.extentCount == 1) return LocateOffsetPrefixed(file, ranges[0].offset, ranges[0].length);

    // Pieces of one payload: put together in memory.
    if (total > limits::kMaxPayloadBytes) return none;
    std::vector<uint8_t> payload(static_cast<size_t>(total));
    size_t at = 0;
    for (uint32_t e = 0; e < location.extentCount; ++e) {
        const size_t length = static_cast<size_t>(ranges[e].length);
        if (file.ReadAt(ranges[e].offset, std::span(payload).subspan(at, length)) != length) return none;
        at += length;
    }
    return LocateOffsetPrefixed(std::move(payload));
}

}  // namespace vkb

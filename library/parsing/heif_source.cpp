#include "parsing/heif_source.h"

#include <algorithm>
#include <optional>

#include "parsing/container_limits.h"
#include "parsing/exif_payload.h"
#include "parsing/heif_items.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kFullBoxFields = 4;  // 1 byte version, 3 bytes flags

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

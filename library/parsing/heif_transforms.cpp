#include "parsing/heif_transforms.h"

#include <array>
#include <optional>
#include <vector>

#include "exif/tiff_types.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kFullBoxFields = 4;  // 1 byte version, 3 bytes flags
// The property associations are read whole, up to this size: a few bytes
// per item.
constexpr size_t kMaxAssociationBytes = 1u << 20;

// The primary item's id, from 'pitm': FullBox; item id, 2 bytes (version 0) or 4.
std::optional<uint32_t> PrimaryItem(SourceFile& file, const Box& pitm) {
    const auto bytes = ReadBoxContent(file, pitm, 0, 8);
    if (!bytes) return std::nullopt;
    BoundedReader reader(*bytes, Endian::kBig);
    const auto head = reader.ReadU32();
    if (!head) return std::nullopt;
    if ((*head >> 24) == 0) {
        const auto id = reader.ReadU16();
        return id ? std::optional<uint32_t>(*id) : std::nullopt;
    }
    return reader.ReadU32();
}

// The property indexes (1-based, into 'ipco') associated with `item`, in
// their order, from 'ipma':
//   FullBox (flags bit 0: 2-byte associations); entry count, 4 bytes; each
//   entry: item id, 2 bytes (version 0) or 4; association count, 1 byte;
//   each association: 1 byte (bit 7 essential, 7 bits index) or 2 bytes
//   (bit 15 essential, 15 bits index).
std::vector<uint16_t> Associations(SourceFile& file, const Box& ipma, uint32_t item) {
    std::vector<uint16_t> indexes;
    const auto bytes = ReadBoxContent(file, ipma, 0, kMaxAssociationBytes);
    if (!bytes) return indexes;
    BoundedReader reader(*bytes, Endian::kBig);
    const auto head = reader.ReadU32();
    const auto entries = reader.ReadU32();
    if (!head || !entries) return indexes;
    const bool wideIds = (*head >> 24) >= 1, wideIndexes = (*head & 1) != 0;
    for (uint32_t e = 0; e < *entries; ++e) {
        std::optional<uint32_t> id;
        if (wideIds) {
            id = reader.ReadU32();
        } else if (const auto narrow = reader.ReadU16()) {
            id = *narrow;
        }
        const auto count = reader.Read(1);
        if (!id || !count) return indexes;
        for (uint32_t a = 0; a < (*count)[0]; ++a) {
            uint16_t index = 0;
            if (wideIndexes) {
                const auto wide = reader.ReadU16();
                if (!wide) return indexes;
                index = *wide & 0x7FFF;
            } else {
                const auto narrow = reader.Read(1);
                if (!narrow) return indexes;
                index = (*narrow)[0] & 0x7F;
            }
            if (*id == item) indexes.push_back(index);
        }
        if (*id == item) return indexes;
    }
    return indexes;
}

void Hand(DirectoryVisitor& visitor, std::string_view key, uint8_t value) {
    const std::array<uint8_t, 1> raw{value};
    const char text[2] = {static_cast<char>('0' + value), 0};
    MetadataEntry entry;
    entry.directory = kIfdHeifProperties;
    entry.type = kTypeByte;
    entry.count = 1;
    entry.key = key;
    entry.value = std::string_view(text, 1);
    entry.raw = raw;
    visitor.OnMetadataEntry(entry);
}

}  // namespace

void ReadHeifTransforms(SourceFile& file, DirectoryVisitor& visitor) {
    BoxBudget budget;
    BoxCursor top(file, 0, file.Size(), budget);
    const auto meta = top.Find(FourCc("meta"));
    if (!meta) return;
    std::optional<Box> pitm, iprp;
    BoxCursor children(file, *meta, kFullBoxFields, budget);
    while (const auto box = children.Next()) {
        if (box->type == FourCc("pitm") && !pitm) pitm = box;
        if (box->type == FourCc("iprp") && !iprp) iprp = box;
    }
    if (!pitm || !iprp) return;
    const auto item = PrimaryItem(file, *pitm);
    if (!item) return;
    std::optional<Box> ipco, ipma;
    BoxCursor properties(file, *iprp, 0, budget);
    while (const auto box = properties.Next()) {
        if (box->type == FourCc("ipco") && !ipco) ipco = box;
        if (box->type == FourCc("ipma") && !ipma) ipma = box;
    }
    if (!ipco || !ipma) return;

    // The properties of 'ipco' by index, 1 first: only the transforms are kept.
    std::vector<std::optional<Box>> boxes;
    BoxCursor listed(file, *ipco, 0, budget);
    while (const auto box = listed.Next()) {
        if (boxes.size() >= limits::kMaxItems) break;
        const bool transform = box->type == FourCc("irot") || box->type == FourCc("imir");
        boxes.push_back(transform ? box : std::nullopt);
    }
    uint32_t handed = 0;
    for (const uint16_t index : Associations(file, *ipma, *item)) {
        if (index == 0 || index > boxes.size() || !boxes[index - 1]) continue;
        const Box& box = *boxes[index - 1];
        std::array<uint8_t, 1> value{};
        if (box.ContentSize() < 1 || file.ReadAt(box.content, value) != 1) continue;
        if (handed++ == kMaxHeifTransforms) return;
        // 6 bits reserved, then the angle (2 bits) or the axis (1 bit).
        if (box.type == FourCc("irot"))
            Hand(visitor, "irot", value[0] & 3);
        else
            Hand(visitor, "imir", value[0] & 1);
    }
}

}  // namespace vkb

// A HEIF or AVIF file's metadata, in its 'meta' box:
//
//   the XMP packet  an item of type 'mime' whose content type is
//                   "application/rdf+xml", its bytes where 'iloc' puts them
//   the ICC profile the primary item's ('pitm') 'colr' property of colour
//                   type 'prof' or 'rICC', found through the property
//                   associations ('iprp' > 'ipma') in the property
//                   container ('iprp' > 'ipco')
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "parsing/heif_items.h"
#include "parsing/metadata_finders.h"
#include "parsing/metadata_limits.h"

namespace vkb {

namespace {

constexpr uint64_t kFullBoxFields = 4;  // 1 byte version, 3 bytes flags
constexpr std::string_view kXmpContentType = "application/rdf+xml";

struct MetaBoxes {
    std::optional<Box> pitm, iinf, iloc, idat, iprp;
};

MetaBoxes FindMetaBoxes(SourceFile& file, BoxBudget& budget) {
    MetaBoxes found;
    BoxCursor top(file, 0, file.Size(), budget);
    const auto meta = top.Find(FourCc("meta"));
    if (!meta) return found;
    BoxCursor children(file, *meta, kFullBoxFields, budget);
    const auto keep = [](std::optional<Box>& slot, const Box& box) {
        if (!slot) slot = box;
    };
    while (const auto box = children.Next()) {
        if (box->type == FourCc("pitm")) keep(found.pitm, *box);
        if (box->type == FourCc("iinf")) keep(found.iinf, *box);
        if (box->type == FourCc("iloc")) keep(found.iloc, *box);
        if (box->type == FourCc("idat")) keep(found.idat, *box);
        if (box->type == FourCc("iprp")) keep(found.iprp, *box);
    }
    return found;
}

// The id of the first XMP item in the item information box:
//   'infe' FullBox version 2 or 3: item id (2 bytes, 4 in version 3),
//   2 bytes protection index, 4 bytes item type, the item name, 0; for
//   type 'mime' the content type, 0, perhaps a content encoding.
std::optional<uint32_t> FindXmpItem(SourceFile& file, const Box& iinf, BoxBudget& budget) {
    std::array<uint8_t, 1> version{};
    if (iinf.ContentSize() < kFullBoxFields || file.ReadAt(iinf.content, version) != 1) return std::nullopt;
    BoxCursor entries(file, iinf, kFullBoxFields + (version[0] == 0 ? 2 : 4), budget);
    for (uint32_t n = 0; n < limits::kMaxItems; ++n) {
        const auto infe = entries.Next();
        if (!infe) return std::nullopt;
        if (infe->type != FourCc("infe")) continue;
        // Item names are short: the fields and both texts fit in this.
        std::array<uint8_t, 256> fields{};
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(fields.size(), infe->ContentSize()));
        const size_t got = file.ReadAt(infe->content, std::span(fields).first(wanted));
        BoundedReader reader(std::span<const uint8_t>(fields).first(got), Endian::kBig);
        const auto head = reader.ReadU32();
        if (!head || (*head >> 24) < 2) continue;
        const auto id = ReadId(reader, (*head >> 24) >= 3);
        const auto protection = reader.ReadU16();
        const auto type = reader.ReadU32();
        if (!id || !protection || !type || *type != FourCc("mime")) continue;
        // The item name, then the content type, each ended by a NUL.
        const std::string_view texts(reinterpret_cast<const char*>(fields.data()) + reader.position(),
                                     got - reader.position());
        const size_t nameEnd = texts.find('\0');
        if (nameEnd == std::string_view::npos) continue;
        const std::string_view contentType =
            texts.substr(nameEnd + 1, texts.find('\0', nameEnd + 1) - nameEnd - 1);
        if (contentType == kXmpContentType) return *id;
    }
    return std::nullopt;
}

// The bytes of an item, its extents put together, at most the block limit.
std::optional<std::vector<uint8_t>> ReadItem(SourceFile& file, const MetaBoxes& boxes, uint32_t id) {
    ItemLocation location;
    if (!LocateItem(file, *boxes.iloc, id, location)) return std::nullopt;
    uint64_t begin = 0, end = file.Size();
    if (location.constructionMethod == 1) {
        if (!boxes.idat) return std::nullopt;
        begin = boxes.idat->content;
        end = boxes.idat->end;
    } else if (location.constructionMethod != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    for (uint32_t e = 0; e < location.extentCount; ++e) {
        const auto range = Resolve(location.extents[e], begin, end);
        if (!range || range->length > limits::kMaxMetadataBlockBytes - bytes.size()) return std::nullopt;
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(range->length));
        if (file.ReadAt(range->offset, std::span(bytes).subspan(at)) != range->length) return std::nullopt;
    }
    return bytes;
}

// The primary item's id: 'pitm' FullBox, 2 bytes (version 0) or 4.
std::optional<uint32_t> PrimaryItem(SourceFile& file, const Box& pitm) {
    const auto bytes = ReadBoxContent(file, pitm, 0, 16);
    if (!bytes) return std::nullopt;
    BoundedReader reader(*bytes, Endian::kBig);
    const auto head = reader.ReadU32();
    if (!head) return std::nullopt;
    return ReadId(reader, (*head >> 24) >= 1);
}

// The 1-based indices into 'ipco' of the properties item `item` has:
//   'ipma' FullBox; 4 bytes entry count; for each entry: item id (2 bytes,
//   4 from version 1), 1 byte association count, each association 1 bit
//   "essential" and the index in 7 bits (15 when flags bit 0 is set).
std::vector<uint16_t> PropertiesOf(SourceFile& file, const Box& ipma, uint32_t item) {
    const auto bytes = ReadBoxContent(file, ipma, 0, limits::kMaxItemLocationBytes);
    if (!bytes) return {};
    BoundedReader reader(*bytes, Endian::kBig);
    const auto head = reader.ReadU32();
    const auto count = reader.ReadU32();
    if (!head || !count) return {};
    const bool wideIds = (*head >> 24) >= 1, wideIndices = (*head & 1) != 0;
    for (uint32_t i = 0; i < std::min(*count, limits::kMaxItems); ++i) {
        const auto id = ReadId(reader, wideIds);
        const auto associations = reader.ReadFixed<1>();
        if (!id || !associations) return {};
        std::vector<uint16_t> indices;
        for (uint32_t a = 0; a < (*associations)[0]; ++a) {
            std::optional<uint16_t> value;
            if (wideIndices) {
                value = reader.ReadU16();
                if (value) *value &= 0x7FFF;
            } else if (const auto narrow = reader.ReadFixed<1>()) {
                value = static_cast<uint16_t>((*narrow)[0] & 0x7F);
            }
            if (!value) return {};
            indices.push_back(*value);
        }
        if (*id == item) return indices;
    }
    return {};
}

// The ICC profile of the primary item: its first 'colr' property that
// holds one ('prof' restricted or 'rICC' unrestricted, the profile behind
// the 4-byte colour type).
void HandPrimaryProfile(SourceFile& file, const MetaBoxes& boxes, BoxBudget& budget,
                        DirectoryVisitor& visitor) {
    if (!boxes.pitm || !boxes.iprp) return;
    const auto primary = PrimaryItem(file, *boxes.pitm);
    if (!primary) return;
    std::optional<Box> ipco, ipma;
    BoxCursor inIprp(file, *boxes.iprp, 0, budget);
    while (const auto box = inIprp.Next()) {
        if (box->type == FourCc("ipco") && !ipco) ipco = box;
        if (box->type == FourCc("ipma") && !ipma) ipma = box;
    }
    if (!ipco || !ipma) return;
    const std::vector<uint16_t> wanted = PropertiesOf(file, *ipma, *primary);
    if (wanted.empty()) return;
    BoxCursor properties(file, *ipco, 0, budget);
    for (uint16_t index = 1; const auto property = properties.Next(); ++index) {
        if (property->type != FourCc("colr") ||
            std::find(wanted.begin(), wanted.end(), index) == wanted.end())
            continue;
        std::array<uint8_t, 4> colourType{};
        if (property->ContentSize() < colourType.size() || file.ReadAt(property->content, colourType) != 4)
            continue;
        const uint32_t type = *BoundedReader(colourType, Endian::kBig).U32At(0);
        if (type != FourCc("prof") && type != FourCc("rICC")) continue;
        if (HandFileBlock(file, property->content + 4, property->ContentSize() - 4,
                          MetadataFormat::kIccProfile, visitor))
            return;
        if (index == UINT16_MAX) return;
    }
}

}  // namespace

void FindHeifMetadata(SourceFile& file, BoxBudget& budget, DirectoryVisitor& visitor) {
    const MetaBoxes boxes = FindMetaBoxes(file, budget);
    if (boxes.iinf && boxes.iloc) {
        if (const auto item = FindXmpItem(file, *boxes.iinf, budget))
            if (const auto packet = ReadItem(file, boxes, *item))
                HandBlock(visitor, MetadataFormat::kXmp, *packet);
    }
    HandPrimaryProfile(file, boxes, budget, visitor);
}

}  // namespace vkb

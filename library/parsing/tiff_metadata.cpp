// A TIFF file's metadata blocks are values of IFD0 entries:
//
//   700    XMLPacket          BYTE or UNDEFINED   the XMP packet
//   33723  IPTC-NAA           UNDEFINED or LONG   the IIM stream (LONG only to say "bytes")
//   34377  Photoshop          BYTE or UNDEFINED   image resources; 0x0404 holds IIM
//   34675  InterColorProfile  UNDEFINED           the ICC profile
//
// They are read here from IFD0 itself rather than from the walk, which keeps
// at most 64 KiB of an entry: a profile or a packet with a preview is often
// larger. Only where the file is the TIFF structure: the TIFF inside another
// container's Exif holds none of these.
#include <array>
#include <vector>

#include "parsing/metadata_finders.h"
#include "parsing/metadata_limits.h"
#include "parsing/photoshop_resources.h"
#include "parsing/tiff_source.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint16_t kTypeByteCode = 1;
constexpr uint16_t kTypeLongCode = 4;
constexpr uint16_t kTypeUndefinedCode = 7;

constexpr uint16_t kTagXmp = 700;
constexpr uint16_t kTagIptc = 33723;
constexpr uint16_t kTagPhotoshop = 34377;
constexpr uint16_t kTagIccProfile = 34675;

constexpr uint64_t kEntrySize = 12;  // 2 tag, 2 type, 4 count, 4 value or offset

struct MetadataTag {
    uint16_t tag;
    MetadataFormat format;
    bool resources;  // the value is image resources, the block one of them
};
constexpr MetadataTag kMetadataTags[] = {
    {kTagXmp, MetadataFormat::kXmp, false},
    {kTagIptc, MetadataFormat::kIptc, false},
    {kTagPhotoshop, MetadataFormat::kIptc, true},
    {kTagIccProfile, MetadataFormat::kIccProfile, false},
};

// Where a value of `count` elements of `type` lies, in bytes: types other
// than the byte-sized ones and LONG (for IPTC) carry no block.
std::optional<uint64_t> ValueSize(uint16_t type, uint32_t count) {
    if (type == kTypeByteCode || type == kTypeUndefinedCode) return uint64_t{count};
    if (type == kTypeLongCode) return uint64_t{count} * 4;
    return std::nullopt;
}

}  // namespace

void FindTiffMetadata(SourceFile& file, DirectoryVisitor& visitor) {
    const TiffHeader header = ReadTiffHeader(file, 0, TiffVersions::kRawFile);
    if (header.result != 2) return;
    const Endian endian = header.order == ByteOrder::kBig ? Endian::kBig : Endian::kLittle;
    std::array<uint8_t, 2> countBytes;
    if (file.ReadAt(header.firstOffset, countBytes) != countBytes.size()) return;
    const uint16_t entryCount = Decode<uint16_t>(countBytes, endian);

    // The IPTC stream may sit in tag 33723 and again in 34377's resources:
    // the first found is handed, the other is the same datasets.
    bool iptcHanded = false;
    std::vector<uint8_t> resources;
    for (uint32_t i = 0; i < entryCount; ++i) {
        std::array<uint8_t, kEntrySize> entry;
        if (file.ReadAt(header.firstOffset + 2 + i * kEntrySize, entry) != entry.size()) return;
        BoundedReader fields(entry, endian);
        const uint16_t tag = *fields.ReadU16();
        const uint16_t type = *fields.ReadU16();
        const uint32_t count = *fields.ReadU32();
        const uint32_t field = *fields.ReadU32();
        const MetadataTag* wanted = nullptr;
        for (const MetadataTag& candidate : kMetadataTags)
            if (candidate.tag == tag) wanted = &candidate;
        if (wanted == nullptr) continue;
        const auto size = ValueSize(type, count);
        if (!size || (type == kTypeLongCode && tag != kTagIptc)) continue;
        // A value of up to 4 bytes sits in the entry's own field.
        const uint64_t position = *size <= 4 ? header.firstOffset + 2 + i * kEntrySize + 8 : field;
        if (wanted->format == MetadataFormat::kIptc && iptcHanded) continue;
        if (!wanted->resources) {
            const bool handed = HandFileBlock(file, position, *size, wanted->format, visitor);
            iptcHanded |= handed && wanted->format == MetadataFormat::kIptc;
            continue;
        }
        if (*size > limits::kMaxMetadataBlockBytes || position > file.Size() ||
            *size > file.Size() - position)
            continue;
        resources.resize(static_cast<size_t>(*size));
        if (file.ReadAt(position, resources) != resources.size()) continue;
        if (const auto iptc = FindImageResource(resources, kIptcResourceId)) {
            HandBlock(visitor, MetadataFormat::kIptc, *iptc);
            iptcHanded = true;
        }
    }
}

}  // namespace vkb

// The metadata segments of a JPEG file, up to its image data:
//
//   APP1  "http://ns.adobe.com/xap/1.0/\0"        the XMP packet
//   APP1  "http://ns.adobe.com/xmp/extension/\0"  a chunk of its extension (xmp_extension.h)
//   APP13 "Photoshop 3.0\0"                       image resources (photoshop_resources.h),
//                                                 perhaps over several segments
//   APP2  "ICC_PROFILE\0"                         a chunk of the ICC profile (icc_chunks.h)
//
// The segments are walked by their headers as the Exif scan walks them
// (jpeg_source.cpp), past the Exif segment to the start of the image data;
// only these segments' payloads are read, each at most 64 KiB.
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "parsing/icc_chunks.h"
#include "parsing/metadata_finders.h"
#include "parsing/metadata_limits.h"
#include "parsing/photoshop_resources.h"
#include "parsing/xmp_extension.h"
#include "platform/endian.h"

namespace vkb {

namespace {

constexpr uint8_t kMarkerApp1 = 0xE1;
constexpr uint8_t kMarkerApp2 = 0xE2;
constexpr uint8_t kMarkerApp13 = 0xED;
constexpr uint8_t kMarkerStartOfScan = 0xDA;
constexpr uint8_t kMarkerEndOfImage = 0xD9;

constexpr std::string_view kXmpIdentifier{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view kExtensionIdentifier{"http://ns.adobe.com/xmp/extension/\0", 35};
constexpr std::string_view kPhotoshopIdentifier{"Photoshop 3.0\0", 14};
constexpr std::string_view kIccIdentifier{"ICC_PROFILE\0", 12};

// GUID, full length, offset.
constexpr size_t kExtensionFields = XmpExtensions::kGuidLength + 4 + 4;
// Sequence number, count.
constexpr size_t kIccFields = 2;

bool IsStandaloneMarker(uint8_t code) {
    return (code >= 0xD0 && code <= 0xD8) || code == 0x01;
}

struct Segment {
    uint8_t code;
    uint64_t payload;  // position of the byte behind the length
    uint32_t size;     // of the payload
};

// The segments with a length, from behind the start-of-image marker to the
// start of the image data, its end, or the first byte that is no marker.
class SegmentCursor {
public:
    explicit SegmentCursor(SourceFile& file) : file_(file) {}

    std::optional<Segment> Next() {
        for (;;) {
            uint8_t marker[2];
            if (file_.ReadAt(position_, marker) != 2 || marker[0] != 0xFF) return std::nullopt;
            const uint8_t code = marker[1];
            if (code == 0xFF) {  // a fill byte
                position_ += 1;
                continue;
            }
            if (code == kMarkerStartOfScan || code == kMarkerEndOfImage || code == 0x00) return std::nullopt;
            if (IsStandaloneMarker(code)) {
                position_ += 2;
                continue;
            }
            std::array<uint8_t, 2> length;
            if (file_.ReadAt(position_ + 2, length) != length.size()) return std::nullopt;
            const uint32_t segmentLength = Decode<uint16_t>(length, Endian::kBig);
            if (segmentLength < 2) return std::nullopt;
            const Segment segment{code, position_ + 4, segmentLength - 2};
            position_ += segmentLength + 2;
            return segment;
        }
    }

private:
    SourceFile& file_;
    uint64_t position_ = 2;
};

bool StartsWith(std::span<const uint8_t> bytes, std::string_view identifier) {
    return bytes.size() >= identifier.size() &&
           std::memcmp(bytes.data(), identifier.data(), identifier.size()) == 0;
}

// What the segments held, gathered before any is handed: the main packet
// first, so that its reader knows which extension it names.
struct Gathered {
    std::vector<uint8_t> xmp;
    bool hasXmp = false;
    XmpExtensions extensions;
    std::vector<uint8_t> photoshop;  // the resources of every APP13 segment, joined
    bool photoshopTooLarge = false;
    IccChunks icc;
};

void Gather(Gathered& gathered, uint8_t code, std::span<const uint8_t> payload) {
    if (code == kMarkerApp1 && StartsWith(payload, kXmpIdentifier)) {
        // A second packet is a stale copy an editor left: the first is the file's.
        if (gathered.hasXmp) return;
        const auto packet = payload.subspan(kXmpIdentifier.size());
        gathered.xmp.assign(packet.begin(), packet.end());
        gathered.hasXmp = true;
    } else if (code == kMarkerApp1 && StartsWith(payload, kExtensionIdentifier)) {
        const auto fields = payload.subspan(kExtensionIdentifier.size());
        if (fields.size() < kExtensionFields) return;
        const auto guid = fields.first<XmpExtensions::kGuidLength>();
        const uint32_t fullLength = Decode<uint32_t>(fields.subspan<32, 4>(), Endian::kBig);
        const uint32_t offset = Decode<uint32_t>(fields.subspan<36, 4>(), Endian::kBig);
        gathered.extensions.Add(guid, fullLength, offset, fields.subspan(kExtensionFields));
    } else if (code == kMarkerApp13 && StartsWith(payload, kPhotoshopIdentifier)) {
        const auto resources = payload.subspan(kPhotoshopIdentifier.size());
        if (gathered.photoshop.size() + resources.size() > limits::kMaxMetadataBlockBytes) {
            gathered.photoshopTooLarge = true;
            return;
        }
        gathered.photoshop.insert(gathered.photoshop.end(), resources.begin(), resources.end());
    } else if (code == kMarkerApp2 && StartsWith(payload, kIccIdentifier)) {
        const auto fields = payload.subspan(kIccIdentifier.size());
        if (fields.size() < kIccFields) return;
        gathered.icc.Add(fields[0], fields[1], fields.subspan(kIccFields));
    }
}

bool IsMetadataSegment(uint8_t code) {
    return code == kMarkerApp1 || code == kMarkerApp2 || code == kMarkerApp13;
}

}  // namespace

void FindJpegMetadata(SourceFile& file, DirectoryVisitor& visitor) {
    Gathered gathered;
    SegmentCursor segments(file);
    std::vector<uint8_t> payload;
    while (const auto segment = segments.Next()) {
        if (!IsMetadataSegment(segment->code)) continue;
        payload.resize(segment->size);
        // A segment cut short by the end of the file is left out.
        if (file.ReadAt(segment->payload, payload) != payload.size()) break;
        Gather(gathered, segment->code, payload);
    }
    if (gathered.hasXmp) HandBlock(visitor, MetadataFormat::kXmp, gathered.xmp);
    for (const XmpExtensions::Joined& extension : gathered.extensions.Join()) {
        if (extension.bytes.empty()) continue;
        MetadataBlock block;
        block.format = MetadataFormat::kXmpExtension;
        block.bytes = extension.bytes;
        block.guid = extension.guid;
        visitor.OnMetadataBlock(block);
    }
    if (!gathered.photoshopTooLarge)
        if (const auto iptc = FindImageResource(gathered.photoshop, kIptcResourceId))
            HandBlock(visitor, MetadataFormat::kIptc, *iptc);
    if (const auto profile = gathered.icc.Join()) HandBlock(visitor, MetadataFormat::kIccProfile, *profile);
}

}  // namespace vkb

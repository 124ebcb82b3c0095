// The metadata boxes of the JPEG XL container and of CR3, at the top level
// of their files (iso_bmff.h draws the box header):
//
//   JPEG XL  'xml '  the XMP packet
//            'brob'  4 bytes the type of the box it stands for ('xml '),
//                    then that box's content, Brotli compressed
//   CR3      'uuid' of user type be7acfcb-97a9-42e8-9c71-999491e3afac:
//                    the XMP packet
#include <array>
#include <vector>

#include "parsing/decompress.h"
#include "parsing/metadata_finders.h"
#include "parsing/metadata_limits.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kInnerType = 4;  // a 'brob' box's first field

constexpr std::array<uint8_t, 16> kXmpUuid = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                              0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

}  // namespace

void FindJxlMetadata(SourceFile& file, BoxBudget& budget, DirectoryVisitor& visitor) {
    BoxCursor boxes(file, 0, file.Size(), budget);
    while (const auto box = boxes.Next()) {
        if (box->type == FourCc("xml ")) {
            if (HandFileBlock(file, box->content, box->ContentSize(), MetadataFormat::kXmp, visitor)) return;
            continue;
        }
        if (box->type != FourCc("brob") || box->ContentSize() < kInnerType) continue;
        std::array<uint8_t, kInnerType> inner{};
        if (file.ReadAt(box->content, inner) != inner.size()) return;
        if (*BoundedReader(inner, Endian::kBig).U32At(0) != FourCc("xml ")) continue;
        std::vector<uint8_t> packet;
        if (DecompressBrotli(file, box->content + kInnerType, box->ContentSize() - kInnerType,
                             limits::kMaxMetadataBlockBytes, packet) != Decompressed::kDone ||
            packet.empty())
            continue;
        HandBlock(visitor, MetadataFormat::kXmp, packet);
        return;
    }
}

void FindCr3Metadata(SourceFile& file, BoxBudget& budget, DirectoryVisitor& visitor) {
    BoxCursor top(file, 0, file.Size(), budget);
    while (const auto box = top.Next()) {
        if (box->type == FourCc("uuid") && box->userType == kXmpUuid) {
            HandFileBlock(file, box->content, box->ContentSize(), MetadataFormat::kXmp, visitor);
            return;
        }
    }
}

}  // namespace vkb

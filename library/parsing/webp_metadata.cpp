// A WebP file's metadata chunks, beside its 'EXIF' chunk in the RIFF form
// (webp_source.cpp draws the layout): 'XMP ' holds the XMP packet, 'ICCP'
// the ICC profile, each as its data.
#include <algorithm>
#include <array>

#include "parsing/container_limits.h"
#include "parsing/metadata_finders.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kFormHeader = 12;
constexpr uint64_t kChunkHeader = 8;

// The first character lands in the low byte, as in a type read little-endian from the file: "XMP
// ", its space included, gives 0x20504D58.
constexpr uint32_t ChunkType(const char (&name)[5]) {
    return uint32_t{static_cast<uint8_t>(name[0])} | uint32_t{static_cast<uint8_t>(name[1])} << 8 |
           uint32_t{static_cast<uint8_t>(name[2])} << 16 | uint32_t{static_cast<uint8_t>(name[3])} << 24;
}

}  // namespace

void FindWebpMetadata(SourceFile& file, DirectoryVisitor& visitor) {
    std::array<uint8_t, 8> form{};
    if (file.ReadAt(0, form) != form.size()) return;
    const uint64_t formSize = *BoundedReader(form, Endian::kLittle).U32At(4);
    // The size field counts from byte 8, just behind itself. The sum is 64-bit, so a size near 4
    // GiB does not wrap.
    const uint64_t end = std::min(file.Size(), 8 + formSize);

    // A flag is set only when HandFileBlock returns true, so after a refused chunk a later one of
    // that type is still tried.
    bool xmpHanded = false, profileHanded = false;
    uint64_t position = kFormHeader;
    for (uint32_t n = 0; n < limits::kMaxBoxes && position < end; ++n) {
        std::array<uint8_t, kChunkHeader> header{};
        if (end - position < kChunkHeader || file.ReadAt(position, header) != header.size()) break;
        BoundedReader fields(header, Endian::kLittle);
        const uint32_t type = *fields.ReadU32();
        const uint64_t size = *fields.ReadU32();
        const uint64_t data = position + kChunkHeader;
        // The header check above leaves at least 8 bytes before end, so this subtraction cannot
        // wrap.
        if (size > end - data) break;
        if (type == ChunkType("XMP ") && !xmpHanded)
            xmpHanded = HandFileBlock(file, data, size, MetadataFormat::kXmp, visitor);
        if (type == ChunkType("ICCP") && !profileHanded)
            profileHanded = HandFileBlock(file, data, size, MetadataFormat::kIccProfile, visitor);
        // A chunk at 12 with 5 data bytes has its data at 20 and the next header at 26.
        position = data + size + (size & 1);
    }
}

}  // namespace vkb

#include "parsing/webp_source.h"

#include <algorithm>
#include <array>

#include "parsing/container_limits.h"
#include "parsing/exif_payload.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

//   'RIFF', 4 bytes little-endian size of what follows, 'WEBP', then
//   chunks: 4 bytes type, 4 bytes little-endian data size, the data and a
//   pad byte when the size is odd.
constexpr uint64_t kFormHeader = 12;
constexpr uint64_t kChunkHeader = 8;

constexpr uint32_t ChunkType(const char (&name)[5]) {
    return uint32_t{static_cast<uint8_t>(name[0])} | uint32_t{static_cast<uint8_t>(name[1])} << 8 |
           uint32_t{static_cast<uint8_t>(name[2])} << 16 | uint32_t{static_cast<uint8_t>(name[3])} << 24;
}

}  // namespace

ExifLocation FindWebpExif(SourceFile& file) {
    std::array<uint8_t, 8> form{};
    if (file.ReadAt(0, form) != form.size()) return ExifLocation::Failed(VKB_E_NOT_EXIF);
    // The form ends where its size says, or with the file if that is shorter.
    const uint64_t formSize = *BoundedReader(form, Endian::kLittle).U32At(4);
    const uint64_t end = std::min(file.Size(), 8 + formSize);

    uint64_t position = kFormHeader;
    for (uint32_t n = 0; n < limits::kMaxBoxes && position < end; ++n) {
        std::array<uint8_t, kChunkHeader> header{};
        if (end - position < kChunkHeader || file.ReadAt(position, header) != header.size()) break;
        BoundedReader fields(header, Endian::kLittle);
        const uint32_t type = *fields.ReadU32();
        const uint64_t size = *fields.ReadU32();
        const uint64_t data = position + kChunkHeader;
        if (size > end - data) break;  // a chunk cannot outgrow its form
        if (type == ChunkType("EXIF"))
            return ExifLocation::InFile(data + ExifIdentifierLength(file, data, size), data + size);
        position = data + size + (size & 1);
    }
    return ExifLocation::Failed(VKB_E_NOT_EXIF);
}

}  // namespace vkb

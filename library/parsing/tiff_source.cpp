#include "parsing/tiff_source.h"

#include <array>
#include <cstring>
#include <span>

#include "platform/endian.h"
#include "vkbcore.h"

namespace vkb {

namespace {

// A CR2 file holds "CR", its major version 2 and a minor version behind
// the TIFF header.
constexpr uint8_t kCr2Mark[3] = {'C', 'R', 2};

}  // namespace

bool IsTiffVersion(uint16_t version, TiffVersions versions) {
    if (version == 42) return true;
    // ORF ("IIRO", "MMOR", "IIRS") and RW2 ("IIU\0"): TIFF with a version
    // number of their own.
    return versions == TiffVersions::kRawFile &&
           (version == 0x4F52 || version == 0x5352 || version == 0x0055);
}

TiffHeader ReadTiffHeader(SourceFile& file, uint64_t position, TiffVersions versions) {
    std::array<uint8_t, 8> header;
    if (file.ReadAt(position, header) != header.size()) return {-1, ByteOrder::kLittle, 0};
    const uint16_t mark = AsStored16(std::span(header).first<2>());
    if (!IsByteOrderMark(mark)) return {VKB_E_BAD_TIFF_HEADER, ByteOrder::kLittle, 0};
    const auto order = static_cast<ByteOrder>(mark);
    BoundedReader fields = TiffReader(std::span(header).subspan(2), order);
    const uint16_t version = *fields.ReadU16();
    if (!IsTiffVersion(version, versions)) return {VKB_E_BAD_TIFF_HEADER, order, 0};
    return {2, order, *fields.ReadU32(), version};
}

ExifLocation FindTiffExif(SourceFile& file, FileKind& kind) {
    const TiffHeader header = ReadTiffHeader(file, 0, TiffVersions::kRawFile);
    if (header.result != 2) return ExifLocation::Failed(VKB_E_NOT_EXIF);
    kind = FileKind::kTiff;
    if (header.version == 0x4F52 || header.version == 0x5352) kind = FileKind::kOrf;
    if (header.version == 0x0055) kind = FileKind::kRw2;
    uint8_t mark[3];
    if (file.ReadAt(8, mark) == sizeof mark && std::memcmp(mark, kCr2Mark, sizeof mark) == 0)
        kind = FileKind::kCr2;
    return ExifLocation::TiffFile();
}

}  // namespace vkb

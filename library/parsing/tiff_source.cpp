#include "parsing/tiff_source.h"

#include <array>
#include <cstring>
#include <span>

#include "parsing/container_source.h"
#include "platform/endian.h"
#include "vkbcore.h"

namespace vkb {

namespace {

constexpr uint8_t kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};

// JPEG marker codes, the byte after 0xFF.
constexpr uint8_t kMarkerFill = 0xFF;  // fill byte: a marker follows
constexpr uint8_t kMarkerApp1 = 0xE1;
constexpr uint8_t kMarkerStartOfScan = 0xDA;
constexpr uint8_t kMarkerEndOfImage = 0xD9;
// 0xFF 0x00 is a stuffed byte of image data, not a marker: no segment
// header can start there.
constexpr uint8_t kStuffedZero = 0x00;

// Markers that stand alone, without a length: RST0 to RST7, TEM, and the
// start-of-image marker should it appear again.
bool IsStandaloneMarker(uint8_t code) {
    return (code >= 0xD0 && code <= 0xD8) || code == 0x01;
}

}  // namespace

bool IsTiffVersion(uint16_t version, TiffVersions versions) {
    if (version == 42) return true;
    // ORF ("IIRO", "MMOR", "IIRS") and RW2 ("IIU\0"): TIFF with a version
    // number of their own.
    return versions == TiffVersions::kRawFile &&
           (version == 0x4F52 || version == 0x5352 || version == 0x0055);
}

ExifSegment FindExifSegment(SourceFile& file) {
    const ExifSegment notFound{VKB_E_NOT_EXIF, 0};
    // The first two bytes are the start-of-image marker; they are not
    // compared with anything. Segment positions are kept in full width, so
    // that an Exif segment behind large segments is found where it is.
    //
    // Editors often write other APP1 segments (XMP) and any number of other
    // segments before the Exif segment, so every segment up to the image
    // data is looked at. Each step moves on by at least one byte (a fill
    // byte), a standalone marker by two, a segment by its length and marker,
    // at least four: the scan costs what the file holds in bytes before the
    // image data, never more.
    uint64_t position = 2;
    for (;;) {
        // 2 bytes marker, 2 bytes big-endian length that counts itself.
        uint8_t marker[2];
        if (file.ReadAt(position, marker) != 2 || marker[0] != 0xFF) return notFound;
        const uint8_t code = marker[1];
        if (code == kMarkerFill) {
            position += 1;
            continue;
        }
        // The image data begins, or the image ends: no Exif segment before it.
        if (code == kMarkerStartOfScan || code == kMarkerEndOfImage || code == kStuffedZero) return notFound;
        if (IsStandaloneMarker(code)) {
            position += 2;
            continue;
        }
        if (code == kMarkerApp1) {
            // APP1: skip its length, then 6 bytes of identifier. Other APP1
            // segments (XMP and the like) are passed over like any segment.
            uint8_t identifier[6];
            if (file.ReadAt(position + 4, identifier) == sizeof identifier &&
                std::memcmp(identifier, kExifIdentifier, sizeof identifier) == 0)
                return {1, position + 10};
        }
        std::array<uint8_t, 2> length;
        if (file.ReadAt(position + 2, length) != length.size()) return notFound;
        const uint32_t segmentLength = Decode<uint16_t>(length, Endian::kBig);
        // The length counts its own two bytes: anything shorter is no segment.
        if (segmentLength < 2) return notFound;
        position += segmentLength + 2;
    }
}

TiffHeader ReadTiffHeader(SourceFile& file, uint64_t position, TiffVersions versions) {
    std::array<uint8_t, 8> header;
    if (file.ReadAt(position, header) != header.size()) return {-1, ByteOrder::kLittle, 0};
    const uint16_t mark = AsStored16(std::span(header).first<2>());
    if (!IsByteOrderMark(mark)) return {VKB_E_BAD_TIFF_HEADER, ByteOrder::kLittle, 0};
    const auto order = static_cast<ByteOrder>(mark);
    BoundedReader fields = TiffReader(std::span(header).subspan(2), order);
    if (!IsTiffVersion(*fields.ReadU16(), versions)) return {VKB_E_BAD_TIFF_HEADER, order, 0};
    return {2, order, *fields.ReadU32()};
}

namespace {

int32_t ReadSource(SourceFile& file, ValueArray& values, DirectoryVisitor& visitor, EntryStore& staging) {
    // Containers are told by their signatures; a file with none of them is
    // a JPEG or a TIFF file, or neither.
    if (const Container container = DetectContainer(file); container != Container::kNone)
        return WalkContainerExif(file, FindContainerExif(file, container), values, visitor, staging);

    const ExifSegment exif = FindExifSegment(file);
    const bool found = exif.result == 1;
    const TiffHeader header =
        ReadTiffHeader(file, exif.base, found ? TiffVersions::kExif : TiffVersions::kRawFile);
    if (file.Failed()) return -1;
    if (header.result != 2) return found ? header.result : VKB_E_NOT_EXIF;

    visitor.OnTiffHeader(header.order);
    WalkContext walk{file, header.order, exif.base, visitor, staging, values};
    const int32_t result = WalkDirectory(walk, kIfdTiff, header.firstOffset, exif.base + 8);
    if (file.Failed()) return -1;
    return result;
}

}  // namespace

int32_t OpenSource(SourceFile& file, ValueArray& values, const std::string& path, DirectoryVisitor& visitor,
                   EntryStore& staging) {
    if (!file.Open(path)) return -1;
    int32_t result;
    try {
        result = ReadSource(file, values, visitor, staging);
    } catch (...) {
        file.Close();
        throw;
    }
    file.Close();
    return result;
}

}  // namespace vkb

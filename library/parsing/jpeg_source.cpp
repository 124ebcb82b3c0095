#include "parsing/jpeg_source.h"

#include <array>
#include <cstring>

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

ExifSegment FindExifSegment(SourceFile& file) {
    const ExifSegment notFound{VKB_E_NOT_EXIF, 0};
    const ExifSegment cut{VKB_E_NOT_EXIF, 0, true};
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
        if (file.ReadAt(position, marker) != 2 || marker[0] != 0xFF) return cut;
        const uint8_t code = marker[1];
        if (code == kMarkerFill) {
            position += 1;
            continue;
        }
        // The image data begins, or the image ends: no Exif segment before it.
        if (code == kMarkerStartOfScan || code == kMarkerEndOfImage) return notFound;
        if (code == kStuffedZero) return cut;
        if (IsStandaloneMarker(code)) {
            position += 2;
            continue;
        }
        std::array<uint8_t, 2> length;
        if (file.ReadAt(position + 2, length) != length.size()) return cut;
        const uint32_t segmentLength = Decode<uint16_t>(length, Endian::kBig);
        // The length counts its own two bytes: anything shorter is no segment.
        if (segmentLength < 2) return cut;
        if (code == kMarkerApp1) {
            // APP1: skip its length, then 6 bytes of identifier. Other APP1
            // segments (XMP and the like) are passed over like any segment.
            // The TIFF structure ends with the segment: what lies behind it
            // is the next segment or the image data, not Exif, and a
            // structure whose offsets lead there is read as cut there.
            uint8_t identifier[6];
            if (file.ReadAt(position + 4, identifier) == sizeof identifier &&
                std::memcmp(identifier, kExifIdentifier, sizeof identifier) == 0)
                return {1, position + 10, false, position + 2 + segmentLength};
        }
        position += segmentLength + 2;
    }
}

ExifLocation FindJpegExif(SourceFile& file, bool& cut) {
    const ExifSegment segment = FindExifSegment(file);
    cut = segment.cut;
    if (segment.result != 1) return ExifLocation::Failed(segment.result);
    return ExifLocation::InFile(segment.base, segment.end);
}

}  // namespace vkb

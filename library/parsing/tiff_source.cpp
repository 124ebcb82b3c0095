#include "parsing/tiff_source.h"

#include <array>
#include <cstring>
#include <span>

#include "platform/endian.h"
#include "vkbcore.h"

namespace vkb {

namespace {

constexpr int kMaxSegments = 4;
constexpr uint8_t kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};

}  // namespace

ExifSegment FindExifSegment(SourceFile& file) {
    const ExifSegment notFound{VKB_E_NOT_EXIF, 0};
    // The first two bytes are the start-of-image marker; they are not
    // compared with anything. Segment positions are kept in full width, so
    // that an Exif segment behind large segments is found where it is.
    uint64_t position = 2;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        // 2 bytes marker, 2 bytes big-endian length that counts itself.
        uint8_t marker[2];
        if (file.ReadAt(position, marker) != 2) return notFound;
        if (marker[0] == 0xFF && marker[1] == 0xE1) {
            // APP1: skip its length, then 6 bytes of identifier.
            uint8_t identifier[6];
            if (file.ReadAt(position + 4, identifier) != sizeof identifier ||
                std::memcmp(identifier, kExifIdentifier, sizeof identifier) != 0)
                return notFound;
            return {1, position + 10};
        }
        std::array<uint8_t, 2> length;
        if (file.ReadAt(position + 2, length) != length.size()) return notFound;
        position += Decode<uint16_t>(length, Endian::kBig);
        position += 2;
    }
    return notFound;
}

TiffHeader ReadTiffHeader(SourceFile& file, uint64_t position) {
    std::array<uint8_t, 8> header;
    if (file.ReadAt(position, header) != header.size()) return {-1, ByteOrder::kLittle, 0};
    const uint16_t mark = AsStored16(std::span(header).first<2>());
    if (!IsByteOrderMark(mark)) return {VKB_E_BAD_TIFF_HEADER, ByteOrder::kLittle, 0};
    const auto order = static_cast<ByteOrder>(mark);
    BoundedReader fields = TiffReader(std::span(header).subspan(2), order);
    if (fields.ReadU16() != 42) return {VKB_E_BAD_TIFF_HEADER, order, 0};
    return {2, order, *fields.ReadU32()};
}

namespace {

int32_t ReadSource(SourceFile& file, ValueArray& values, DirectoryVisitor& visitor,
                   EntryStore& staging) {
    const ExifSegment exif = FindExifSegment(file);
    const bool found = exif.result == 1;
    const TiffHeader header = ReadTiffHeader(file, exif.base);
    if (file.Failed()) return -1;
    if (header.result != 2) return found ? header.result : VKB_E_NOT_EXIF;

    visitor.OnTiffHeader(header.order);
    WalkContext walk{file, header.order, exif.base, visitor, staging, values};
    const int32_t result = WalkDirectory(walk, kIfdTiff, header.firstOffset, exif.base + 8);
    if (file.Failed()) return -1;
    return result;
}

}  // namespace

int32_t OpenSource(SourceFile& file, ValueArray& values, const std::string& path,
                   DirectoryVisitor& visitor, EntryStore& staging) {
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

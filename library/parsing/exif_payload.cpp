/*
 * Turns a container's Exif payload, in the file or in memory, into the position of its TIFF
 * header, with both forms sharing one offset check; measuring a leading identifier is a separate
 * service that the offset path does not use.
 */
#include "parsing/exif_payload.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kTiffHeaderSize = 8;

// Where the TIFF header lies behind a 4-byte offset field, if the payload
// holds it whole: a header cut by the payload's end is no header.
std::optional<uint64_t> TiffHeaderPosition(std::span<const uint8_t, 4> field, uint64_t size) {
    const uint64_t offset = Decode<uint32_t>(field, Endian::kBig);
    // The size test must come first: below 12 bytes the unsigned subtraction would wrap and let
    // any offset pass. A 20-byte payload admits offsets up to 8.
    if (size < 4 + kTiffHeaderSize || offset > size - 4 - kTiffHeaderSize) return std::nullopt;
    return 4 + offset;
}

}  // namespace

uint64_t ExifIdentifierLength(std::span<const uint8_t> payload) {
    const bool identified = payload.size() >= sizeof kExifIdentifier &&
                            std::memcmp(payload.data(), kExifIdentifier, sizeof kExifIdentifier) == 0;
    return identified ? sizeof kExifIdentifier : 0;
}

uint64_t ExifIdentifierLength(SourceFile& file, uint64_t start, uint64_t size) {
    std::array<uint8_t, sizeof kExifIdentifier> head{};
    // A short payload or short read counts as no identifier, not as an error.
    if (size < head.size() || file.ReadAt(start, head) != head.size()) return 0;
    return ExifIdentifierLength(head);
}

ExifLocation LocateOffsetPrefixed(SourceFile& file, uint64_t start, uint64_t size) {
    std::array<uint8_t, 4> field{};
    if (size < field.size() || file.ReadAt(start, field) != field.size())
        return ExifLocation::Failed(VKB_E_BAD_TIFF_HEADER);
    const auto header = TiffHeaderPosition(field, size);
    if (!header) return ExifLocation::Failed(VKB_E_BAD_TIFF_HEADER);
    // The header position counts from the payload, so `start` makes it a file position; the end
    // keeps later reads inside the payload.
    return ExifLocation::InFile(start + *header, start + size);
}

ExifLocation LocateOffsetPrefixed(std::vector<uint8_t> payload) {
    const auto field = BoundedReader(payload).ReadFixed<4>();
    if (!field) return ExifLocation::Failed(VKB_E_BAD_TIFF_HEADER);
    const auto header = TiffHeaderPosition(*field, payload.size());
    if (!header) return ExifLocation::Failed(VKB_E_BAD_TIFF_HEADER);
    // No `start` here: the base indexes the moved bytes themselves.
    return ExifLocation::InMemory(std::move(payload), *header);
}

}  // namespace vkb

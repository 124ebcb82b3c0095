#pragma once

// The two ways a container's Exif payload leads to its TIFF header.

#include <cstdint>
#include <span>
#include <vector>

#include "parsing/exif_location.h"
#include "platform/source_file.h"

namespace vkb {

// "Exif" and two zero bytes: the identifier of a JPEG Exif segment, which
// some writers keep in front of the TIFF header in other containers too.
inline constexpr uint8_t kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};

// How many bytes of identifier lie at the start of a payload of `size`
// bytes at `start`: 6 when it begins with the identifier, else 0.
uint64_t ExifIdentifierLength(SourceFile& file, uint64_t start, uint64_t size);
uint64_t ExifIdentifierLength(std::span<const uint8_t> payload);

// A HEIF Exif item or a JPEG XL Exif box:
//   4 bytes  big-endian, how far behind these 4 bytes the TIFF header lies
//            (6 past an identifier, 0 when none)
//   the TIFF structure
// An offset that points past the payload gives -102: an Exif payload was
// found, but its TIFF header is not where it says.
ExifLocation LocateOffsetPrefixed(SourceFile& file, uint64_t start, uint64_t size);
ExifLocation LocateOffsetPrefixed(std::vector<uint8_t> payload);

}  // namespace vkb

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "parsing/exif_location.h"
#include "platform/source_file.h"

namespace vkb {

// The Exif of a PNG file:
//   - the 'eXIf' chunk: a TIFF structure from its first data byte, walked
//     where it lies;
//   - failing that, the older text chunk (tEXt, zTXt or iTXt) with the
//     keyword "Raw profile type exif": the payload in hexadecimal, zlib
//     compressed in zTXt (and in iTXt when flagged), decoded into memory.
// Chunks are looked at one header at a time up to IEND. -103 when there is
// neither, or the text cannot be decoded within limits::kMaxPayloadBytes.
ExifLocation FindPngExif(SourceFile& file);

// The bytes a hex profile holds:
//   "\n", a name line ("exif\n"), spaces, the byte count in decimal, "\n",
//   then that many bytes as pairs of hex digits, broken by white space.
// Nothing when it is not of that form, holds fewer digits than it counts,
// or counts more than limits::kMaxPayloadBytes.
std::optional<std::vector<uint8_t>> DecodeHexProfile(std::span<const uint8_t> text);

}  // namespace vkb

#pragma once

// The file format of a language module, shared by the loader and vkbrc.
// All numbers are little-endian.
//
//   offset  size  field
//   0       8     magic "VKBLANG" and 0x1A
//   8       8     file version: four 16-bit numbers, major, minor, build, revision
//   16      8     product version: the same
//   24      4     file size in bytes, trailer included
//   28      4     number of strings S
//   32      4     number of HTML_FORM blocks F
//   36      4     reserved, 0
//   40      12*S  string index, ascending by id, ids unique
//   ..      12*F  form index, ascending by id, ids unique
//   ..            data: the strings' UTF-8 bytes (no NUL inside) and the forms' bytes
//   size-4  4     CRC-32/BZIP2 of every byte before it
//
// An index entry: id (2), reserved 0 (2), offset from the start of the file
// (4), length in bytes (4). Every block lies between the end of the indexes
// and the trailer.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vkb::module_format {

inline constexpr std::array<uint8_t, 8> kMagic = {'V', 'K', 'B', 'L', 'A', 'N', 'G', 0x1A};

inline constexpr size_t kFileVersionAt = 8;
inline constexpr size_t kProductVersionAt = 16;
inline constexpr size_t kFileSizeAt = 24;
inline constexpr size_t kStringCountAt = 28;
inline constexpr size_t kFormCountAt = 32;
inline constexpr size_t kReservedAt = 36;
inline constexpr size_t kHeaderSize = 40;

inline constexpr size_t kIndexEntrySize = 12;
inline constexpr size_t kTrailerSize = 4;

// Modules are small; anything larger is not one of ours.
inline constexpr uint64_t kMaxFileSize = 64 * 1024 * 1024;

// The resource type of page templates.
inline constexpr const char* kFormTypeName = "HTML_FORM";

}  // namespace vkb::module_format

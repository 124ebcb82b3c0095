#pragma once

// IPTC IIM datasets into the entries of the IPTC directory, one entry per
// dataset in the stream's order (a repeated dataset, as Keywords is, gives
// an entry each).
//
// The stream, as the IIM standard lays out each dataset:
//
//   +------+--------+---------+-----------+-------------------+
//   | 0x1C | record | dataset | size (BE) | data, size bytes  |
//   +------+--------+---------+-----------+-------------------+
//     1      1        1         2
//
// A size with bit 15 set is an extended one: its low 15 bits count the
// bytes that follow and hold the real size (big-endian), before the data.

#include <cstddef>
#include <cstdint>
#include <span>

#include "parsing/directory_walk.h"
#include "platform/text_source.h"

namespace vkb {

// Datasets read from one stream at most: as many as a metadata directory keeps.
inline constexpr size_t kMaxIptcDatasets = 65535;
// The bytes of an extended size: the IIM standard allows up to four.
inline constexpr size_t kMaxIptcSizeBytes = 4;

// The key of the note a damaged stream leaves after the datasets before the damage.
inline constexpr std::string_view kIptcWarningKey = "Warning";

// Reads the datasets of `bytes` until the first byte that is not 0x1C, the
// end, or damage. Names come from `texts` while a module is loaded.
void ReadIptc(std::span<const uint8_t> bytes, const TextSource* texts, DirectoryVisitor& visitor);

}  // namespace vkb

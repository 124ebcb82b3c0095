#pragma once

// An ICC profile into the entries of the ICC_Profile directory: a few of
// its header's fields, then its text tags (description, copyright, the
// device's maker and model).
//
// The profile, all numbers big-endian:
//
//   0    size          4  the profile's bytes
//   4    CMM type      4  signature
//   8    version       4  major, minor.bugfix as two nibbles, 0, 0
//   12   class         4  'mntr', 'scnr', 'prtr', 'link', 'spac', 'abst', 'nmcl'
//   16   colour space  4  'RGB ', 'GRAY', 'CMYK', ...
//   20   PCS           4  'XYZ ' or 'Lab '
//   24   date          12 year, month, day, hours, minutes, seconds (2 each)
//   36   'acsp'        4
//   40   platform      4  'APPL', 'MSFT', 'SGI ', 'SUNW'
//   44   flags         4
//   48   manufacturer  4
//   52   model         4
//   56   attributes    8
//   64   intent        4  0 to 3
//   68   illuminant    12
//   80   creator       4
//   84   profile ID    16 MD5, zeros when not computed
//   100  reserved      28
//   128  tag count     4
//   132  tag table     12 per tag: signature, offset (from the profile's start), size

#include <cstddef>
#include <cstdint>
#include <span>

#include "parsing/directory_walk.h"
#include "platform/text_source.h"

namespace vkb {

inline constexpr size_t kIccHeaderSize = 128;
// Tags of one table at most: profiles have a few dozen; a count past this
// is damage, and the table is not read.
inline constexpr uint32_t kMaxIccTags = 1024;

// Reads the profile `bytes`. Names come from `texts` while a module is loaded.
void ReadIccProfile(std::span<const uint8_t> bytes, const TextSource* texts, DirectoryVisitor& visitor);

}  // namespace vkb

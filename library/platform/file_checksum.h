#pragma once

#include <cstdint>
#include <string>

namespace vkb {

// The CRC-32/BZIP2 (crc32_bzip2.h) of the whole file at `path` (UTF-8): 0
// when it cannot be opened or read to its end, and for an empty file. Only
// a regular file is read: a folder, a device or a FIFO gives 0 at once.
uint32_t FileChecksum(const std::string& path);

}  // namespace vkb

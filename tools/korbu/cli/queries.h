#pragma once

// The queries that read no photograph: --checksum, --file-version and
// --version. Each prints one line per answer on standard output, or says on
// standard error why it has none.

#include <string>

#include "common/version_stamp.h"

namespace korbu {

// "PATH: CRC-32/BZIP2 0xFC891918". Only a regular file is read: a folder,
// a device or a FIFO is refused (a FIFO could block and a device never end).
bool PrintChecksum(const std::string& path);

// "PATH: version 4.1600.14032.1041", as the library's version query reads it.
bool PrintFileVersion(const std::string& path);

// "korbu 4.1600.14032.1" from korbu's own stamp, then the library's line as
// PrintFileVersion gives it.
bool PrintVersion(const vkbclient::VersionStamp& own);

}  // namespace korbu

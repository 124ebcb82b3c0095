#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vkbrc {

struct ChecksumItem {
    std::string identifier;  // C++ name of the constant, after "kModuleChecksum"
    std::string fileName;    // shown in the comment
    uint32_t crc;
};

// A header with the CRC-32/BZIP2 of each built module, in the order given.
std::string ChecksumHeader(const std::vector<ChecksumItem>& items);

}  // namespace vkbrc

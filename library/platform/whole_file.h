#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vkb {

// The whole content of the regular file at `path` (UTF-8), read once.
// Nothing when it cannot be opened or read in full, or is larger than
// `maxSize` bytes.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxSize);

}  // namespace vkb

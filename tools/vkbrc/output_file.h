#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vkbrc {

// The bytes of a file; throws CompileError when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Writes `size` bytes through a temporary file beside `path`, renamed into
// place, so that a failed build leaves no half module or header behind.
// Throws CompileError.
void WriteWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace vkbrc

#pragma once

// Helpers of the module tests: file bytes, little-endian fields, and the
// resealing of a module whose bytes a test has changed on purpose.

#include <cstdint>
#include <string>
#include <vector>

namespace vkbtest {

std::vector<uint8_t> ReadFileBytes(const std::string& path);

void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t v);
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v);
uint32_t GetLe32(const std::vector<uint8_t>& bytes, size_t at);

// Rewrites the trailer checksum (and the size field) so that a module
// changed on purpose is refused for what was changed, not for its checksum.
void Reseal(std::vector<uint8_t>& module);

// The module that vkbrc builds from tests/modules/data/test_module.
std::vector<uint8_t> TestModuleBytes();

}  // namespace vkbtest

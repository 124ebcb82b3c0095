#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The checksum that FileChecksum must give for the language module `name`
// ("vkb4enu.dll" or "vkb4jpn.dll", in any letter case); none for other names.
std::optional<uint32_t> ExpectedModuleChecksum(std::string_view name);

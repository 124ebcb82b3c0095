#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/language_module.h"

namespace vkb {

// The file version (major, minor, build, revision) of a file that carries
// one: an ELF file with a ".vkb_version" section (version_stamp.h), one of
// our language modules (its header), or a Windows PE file with a version
// resource (its fixed file information). Nothing for any other file.
std::optional<VersionNumbers> ReadFileVersion(const std::string& path);

// The same over a file image in memory.
std::optional<VersionNumbers> ReadVersionFromBytes(std::span<const uint8_t> file);

}  // namespace vkb

#pragma once

#include <optional>

#include "platform/file_image.h"
#include "platform/language_module.h"

namespace vkb {

// The file version of an ELF file (32 or 64 bit, either byte order) from its
// ".vkb_version" section (version_stamp.h); nothing when the file is not ELF
// or has no such section.
std::optional<VersionNumbers> ReadElfVersion(FileImage& image);

}  // namespace vkb

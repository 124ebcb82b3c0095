#pragma once

#include <optional>

#include "platform/file_image.h"
#include "platform/language_module.h"

namespace vkb {

// The file version of a Windows PE file from the fixed file information of
// its version resource; nothing when the file is not PE, has no version
// resource or any offset on the way leads outside the file.
std::optional<VersionNumbers> ReadPeVersion(FileImage& image);

}  // namespace vkb

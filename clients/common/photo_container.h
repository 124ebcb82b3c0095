#pragma once

#include <string>

namespace vkbclient {

// The name of the container a file's first bytes show ("PNG", "WebP",
// "HEIF", "AVIF", "CR3", "JPEG XL"), so that a message can say what was
// found when the library answers that a file has no Exif; empty for JPEG,
// TIFF, anything else and a file that cannot be read. Result codes do not
// tell containers apart, so the clients look at the signature themselves.
std::string ContainerName(const std::string& path);

}  // namespace vkbclient

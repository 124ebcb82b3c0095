#pragma once

// What kind of container a photograph's file is, from the signature its
// first bytes carry. The library reads JPEG and TIFF files; the table in
// container_signature.cpp is the one place that learns more kinds.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vkbclient {

// How many bytes of a file's beginning the signatures need at most.
inline constexpr size_t kSignatureBytes = 16;

// The container whose signature `head` (the file's first bytes, as many as it
// has up to kSignatureBytes) begins with: "jpeg", "tiff", or "unknown".
std::string_view ContainerOfSignature(std::span<const unsigned char> head);

// The container of the file at `path` (bytes, not necessarily UTF-8); empty
// when the file cannot be opened or read.
std::string_view ContainerOfFile(const std::string& path);

}  // namespace vkbclient

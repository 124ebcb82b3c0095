#pragma once

// The limits the metadata finders hold a file to: a block that claims more
// is dropped, never allocated. Like those of container_limits.h, each sits
// well above what cameras, editors and phones write.

#include <cstddef>
#include <cstdint>

namespace vkb::limits {

// One block read or rebuilt whole: an XMP packet, an IPTC stream, an ICC
// profile, a sidecar. Editors' packets are kilobytes, with a thumbnail some
// hundreds; an ICC profile with large tables a few megabytes.
inline constexpr size_t kMaxMetadataBlockBytes = size_t{16} << 20;

// The rest of a JPEG's XMP packet that did not fit its APP1 segment, joined
// from its chunks: the full length its chunks claim may be at most this.
inline constexpr size_t kMaxXmpExtensionBytes = size_t{64} << 20;

// Extensions (distinct GUIDs) kept from one JPEG: a writer leaves one, an
// editor that rewrites the packet perhaps a stale second.
inline constexpr size_t kMaxXmpExtensions = 4;

// Photoshop image resources walked in one block, to find the IPTC one.
inline constexpr uint32_t kMaxImageResources = 4096;

}  // namespace vkb::limits

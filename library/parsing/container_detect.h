#pragma once

#include <cstdint>

#include "platform/source_file.h"

namespace vkb {

// The wrappers around TIFF data that are told by their first bytes. A file
// that shows none of these signatures is a JPEG or a TIFF file, or neither:
// the JPEG reader and then the TIFF reader look at it.
enum class Container : uint8_t {
    kNone,
    kHeif,           // ISO base media with a HEIF brand
    kAvif,           // ISO base media with an AVIF brand (read as HEIF is)
    kCr3,            // ISO base media with the brand 'crx '
    kPng,            // 89 'PNG' 0D 0A 1A 0A
    kWebp,           // 'RIFF', 4 bytes size, 'WEBP'
    kJxl,            // the JPEG XL container's signature box
    kJxlCodestream,  // a bare JPEG XL codestream, FF 0A: it has no Exif
    kMp4,            // ISO base media of any other brand: MP4, M4V, 3GP videos
    kMov,            // a QuickTime movie: the brand 'qt  ', or an old one's first box
};

// A video: read for its QuickTime metadata, never for Exif.
constexpr bool IsVideo(Container container) {
    return container == Container::kMp4 || container == Container::kMov;
}

// Tells the container from the signature at the start of the file (and, for
// ISO base media, the brands of its file-type box).
Container DetectContainer(SourceFile& file);

}  // namespace vkb

#pragma once

// Decompression of an Exif payload that a container stores compressed: a
// PNG text chunk (zlib) or a JPEG XL 'brob' box (Brotli). The compressed
// bytes are read from the source a piece at a time, so a chunk that claims
// gigabytes costs no more memory than one that holds a kilobyte, and the
// output stops at a limit, so a stream that expands without bound (a
// decompression bomb) ends with kTooLarge after at most `limit` bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/source_file.h"

namespace vkb {

enum class Decompressed {
    kDone,      // the stream ended; `out` holds all it delivered
    kBroken,    // not a valid stream, or cut short by the end of its bytes
    kTooLarge,  // it would deliver more than the limit
};

// The zlib stream in the `size` bytes at `position`.
Decompressed InflateZlib(SourceFile& file, uint64_t position, uint64_t size, size_t limit,
                         std::vector<uint8_t>& out);

// The Brotli stream in the `size` bytes at `position`.
Decompressed DecompressBrotli(SourceFile& file, uint64_t position, uint64_t size, size_t limit,
                              std::vector<uint8_t>& out);

}  // namespace vkb

#pragma once

#include <cstdint>
#include <vector>

#include "exif/entry.h"

namespace vkb {

// The entries of one opened file, directory by directory in the order the
// walk reached them, and its thumbnail.
struct EntryStore {
    static constexpr int kMaxDirectories = 7;

    std::vector<std::vector<Entry>> directories;  // none empty
    ByteArena bytes;                              // the entries' texts and raw values
    uint32_t thumbnailKind = 0;                   // Compression value; 1 = rebuilt TIFF
    std::vector<uint8_t> thumbnailBytes;          // empty = no thumbnail

    bool Empty() const { return directories.empty(); }
    int32_t DirectoryCount() const { return static_cast<int32_t>(directories.size()); }
    int32_t EntryCount() const;
    int32_t ThumbnailSize() const { return static_cast<int32_t>(thumbnailBytes.size()); }

    void FreeEntries();
    void FreeThumbnail();
    void Clear();
};

}  // namespace vkb

#pragma once

#include <cstdint>
#include <vector>

#include "parsing/entry.h"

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
    int32_t EntryCount() const {
        size_t n = 0;
        for (const auto& d : directories) n += d.size();
        return static_cast<int32_t>(n);
    }
    int32_t ThumbnailSize() const { return static_cast<int32_t>(thumbnailBytes.size()); }

    void FreeEntries() {
        directories.clear();
        bytes.Clear();
    }
    void FreeThumbnail() {
        thumbnailKind = 0;
        thumbnailBytes.clear();
        thumbnailBytes.shrink_to_fit();
    }
    void Clear() {
        FreeEntries();
        FreeThumbnail();
    }
};

}  // namespace vkb

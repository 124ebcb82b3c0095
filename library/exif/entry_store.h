#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "exif/entry.h"
#include "platform/text_source.h"

namespace vkb {

// A directory of metadata beyond the Exif directories: XMP properties,
// IPTC datasets, the ICC profile's tags, a maker note's entries, a video's
// boxes. Its entries always carry their kind, name and value text, whether
// a language module is loaded or not (the texts are the file's own or the
// reader's), and each has a stable English key beside it.
struct MetadataDirectory {
    IfdKind kind = kIfdTiff;
    std::vector<Entry> entries;
    std::vector<TextView> keys;  // by entry: "dc:subject", "Keywords", ...
    // By entry: whether its raw bytes are a list of NUL-ended texts (an
    // XMP array), each an item of the record's "values".
    std::vector<bool> lists;

    void Clear() {
        entries.clear();
        keys.clear();
        lists.clear();
    }
};

// The entries of one opened file, directory by directory in the order the
// walk reached them, and its thumbnail.
struct EntryStore {
    static constexpr int kMaxDirectories = 7;

    std::vector<std::vector<Entry>> directories;  // none empty
    // The kind of each directory, by its place in `directories`: known with
    // or without a language module (an entry's own kind is set only while
    // one is loaded).
    std::array<IfdKind, kMaxDirectories> directoryKinds{};
    // The metadata directories, in the order their first entry was found;
    // they do not count against kMaxDirectories. The record has them
    // always; Open's count and the enumeration only when
    // `metadataEnumerated` (Open's VKB_OPEN_ALL_METADATA).
    std::vector<MetadataDirectory> metadata;
    bool metadataEnumerated = false;
    ByteArena bytes;                      // the entries' texts and raw values
    uint32_t thumbnailKind = 0;           // Compression value; 1 = rebuilt TIFF
    std::vector<uint8_t> thumbnailBytes;  // empty = no thumbnail
    // The language module while entries' names view its strings instead of
    // copies of them: held as long as the entries are.
    std::shared_ptr<const TextSource> texts;

    // What Open counts and the enumeration walks: the Exif directories,
    // and after them the metadata directories when they are enumerated.
    bool Empty() const { return EnumeratedDirectoryCount() == 0; }
    int32_t DirectoryCount() const { return EnumeratedDirectoryCount(); }
    int32_t EnumeratedDirectoryCount() const {
        return static_cast<int32_t>(directories.size() + (metadataEnumerated ? metadata.size() : 0));
    }
    // Directory `index` of those, 0 <= index < EnumeratedDirectoryCount().
    const std::vector<Entry>& EnumeratedDirectory(int32_t index) const {
        const size_t i = static_cast<size_t>(index);
        return i < directories.size() ? directories[i] : metadata[i - directories.size()].entries;
    }
    int32_t EntryCount() const;
    // The entries of the Exif directories alone.
    int32_t ExifEntryCount() const;
    // The metadata directory of `kind`, made at the end when there is none.
    MetadataDirectory& MetadataOf(IfdKind kind);
    int32_t ThumbnailSize() const { return static_cast<int32_t>(thumbnailBytes.size()); }

    void FreeEntries();
    void FreeThumbnail();
    // No thumbnail, the room of the last one kept when it is small.
    void DropThumbnail();
    void Clear();

    // A new directory at the end, made from a spare one when there is one.
    // The store has room for kMaxDirectories from the first one on, so that
    // adding one (up to that many) does not move the directories before it.
    std::vector<Entry>& AddDirectory();
    // The last directory taken off again (it stays spare).
    void DropLastDirectory();
    // Empties the store for the next file like Clear, but keeps the room it
    // had for entries and their bytes (within small bounds), so that filling
    // it again with a file of the same shape costs no allocation.
    void Recycle();
    // Frees the spare room that filling the store left unused.
    void ReleaseSpares() { spare_.clear(); }

private:
    // The room for this many entries, in all, is kept by Recycle, so that
    // what one large file needed is not held for the next.
    static constexpr size_t kSpareEntries = 256;
    // And the room of a thumbnail up to this size.
    static constexpr size_t kSpareThumbnailBytes = 8 * 1024;
    std::vector<std::vector<Entry>> spare_;
};

}  // namespace vkb

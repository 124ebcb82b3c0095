#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "exif/byte_order.h"
#include "exif/entry.h"
#include "exif/entry_store.h"
#include "exif/file_kind.h"
#include "exif/value_array.h"
#include "parsing/metadata_entry.h"
#include "platform/source_file.h"

namespace vkb {

// What the walk knows of one entry, in host order.
struct EntryFacts {
    IfdKind kind;
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    // ReadValueBytes' result: bytes asked for; 0 for a value too large to
    // read; -1 for a count of 0 or a type whose values are not read.
    int32_t valueSize;
};

// The later stages of an Open see each entry as the walk reads it. The walk
// itself only reads and stores; naming, rendering and the thumbnail capture
// are the visitor's.
class DirectoryVisitor {
public:
    virtual ~DirectoryVisitor() = default;

    // Whether the entries of this directory need their converted values;
    // without a consumer the walk does not build them.
    virtual bool WantsValues(IfdKind /*kind*/) const { return true; }
    // Whether the visitor looks at the entries of this directory at all;
    // when not, OnEntry is not called for them.
    virtual bool WantsEntries(IfdKind /*kind*/) const { return true; }
    // What kind of file the Exif was found in, before its first TIFF header:
    // the numbering of some tags depends on it (an RW2's IFD0).
    virtual void OnFileKind(FileKind /*kind*/) {}
    // The TIFF header has been read: the file's byte order, before any directory.
    virtual void OnTiffHeader(ByteOrder /*order*/) {}

    // A directory of `entryCount` entries (at least 1) has taken its slot.
    virtual void OnDirectoryStart(IfdKind /*kind*/, uint16_t /*entryCount*/) {}

    // One entry has been read. `values` is null when the value read gave
    // nothing (valueSize not above 0). A non-zero result ends the walk with it.
    virtual int32_t OnEntry(const EntryFacts& /*facts*/, Entry& /*entry*/, ValueArray* /*values*/) {
        return 0;
    }

    // The thumbnail directory has been walked without failure; the visitor
    // may finish the thumbnail from the file. Its result is the walk's.
    virtual int32_t OnThumbnailDirectoryEnd(SourceFile& /*file*/, uint64_t /*base*/) { return 0; }

    // Whether the Open reads metadata beyond the Exif directories at all:
    // when not, the readers do not look for it.
    virtual bool WantsMetadata() const { return false; }
    // A container's block of such metadata, found where its format keeps it.
    virtual void OnMetadataBlock(const MetadataBlock& /*block*/) {}
    // One entry read out of such metadata, for the directory it names.
    virtual void OnMetadataEntry(const MetadataEntry& /*entry*/) {}
};

// What the entries of a file of `fileSize` bytes may hold in all (raw
// bytes, texts and the entries themselves); past it an Open fails as out of
// memory.
uint64_t StoreBudget(uint64_t fileSize);

// Where the directories of one TIFF structure that took a slot begin, in
// the file. A pointer that leads back to one of them (a loop, or a second
// way to the same directory) is not followed: walking it again would add
// its entries twice, and a loop would fill the store's slots. There are no
// more of them than slots, so a fixed array holds them.
class WalkedDirectories {
public:
    bool Holds(uint64_t position) const {
        for (uint32_t i = 0; i < count_; ++i)
            if (positions_[i] == position) return true;
        return false;
    }
    // Called when a directory takes its slot: the slots are counted before,
    // so there is room.
    void Add(uint64_t position) {
        if (count_ < positions_.size()) positions_[count_++] = position;
    }
    // The last one taken off again, with its slot.
    void DropLast() {
        if (count_ > 0) --count_;
    }
    // A new TIFF structure: only its own directories count as walked, and
    // each structure of a file is walked in full, as it is alone.
    void Clear() { count_ = 0; }

private:
    std::array<uint64_t, EntryStore::kMaxDirectories> positions_{};
    uint32_t count_ = 0;
};

// The fixed facts of one walk.
struct WalkContext {
    SourceFile& file;
    ByteOrder order;
    uint64_t base;  // position of the TIFF header; offsets count from here
    DirectoryVisitor& visitor;
    EntryStore& store;                           // the staging store being filled
    ValueArray& values;                          // reused for every entry
    uint64_t bytesHeld = 0;                      // raw bytes and texts held by the store so far
    uint64_t budget = StoreBudget(file.Size());  // what they may hold
    WalkedDirectories walked;                    // of the structure being walked
};

// Walks the directory at base + offset (or at `position` when offset is 0)
// and the directories it points to. Returns 0 or a negative result code.
int32_t WalkDirectory(WalkContext& walk, IfdKind kind, uint32_t offset, uint64_t position);

}  // namespace vkb

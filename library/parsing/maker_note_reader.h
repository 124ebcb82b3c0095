#pragma once

// A camera maker's note (the Exif directory's MakerNote entry) read as
// directories of entries: the note's IFD, and the sub-directories whose
// layout is known (Olympus's Equipment). Each entry is handed to the
// visitor's OnMetadataEntry; the MakerNote entry itself stays in the Exif
// directory as it is.

#include <cstdint>
#include <string_view>

#include "exif/byte_order.h"
#include "parsing/directory_walk.h"
#include "platform/source_file.h"

namespace vkb {

// Where the note lies, as its Exif entry says.
struct MakerNoteSite {
    SourceFile& file;
    uint64_t tiffBase;  // the TIFF header's position in the file
    ByteOrder fileOrder;
    uint32_t offset;        // the entry's value offset: from the TIFF header
    uint32_t size;          // the entry's count
    std::string_view make;  // IFD0's Make, without its NUL; empty when none
};

// What one note may cost: past these the rest is not read (what was read
// is kept). No camera's note comes near them: the largest are some
// hundred KB and a few hundred entries.
struct MakerNoteLimits {
    static constexpr uint32_t kMaxNoteBytes = uint32_t{4} << 20;
    static constexpr uint32_t kMaxEntriesPerDirectory = 1024;
    static constexpr uint32_t kMaxEntries = 4096;  // of the note and its sub-directories, in all
    static constexpr uint32_t kMaxDepth = 1;       // sub-directories below the note's own
    // Value bytes and texts handed on, in all: entries that all point at the
    // same 64 KiB would otherwise make a text of 64 KiB each.
    static constexpr uint64_t kMaxHandedBytes = uint64_t{8} << 20;
};

// Reads the note and hands its entries to `visitor`. A note that is not
// understood, or damaged, gives what could be read and nothing else: it
// never fails the Open.
void ReadMakerNote(const MakerNoteSite& site, DirectoryVisitor& visitor);

// IFD0's Make as the walk has stored it (the first directory, when it is
// IFD0); empty when there is none.
std::string_view StoredMake(const EntryStore& store);

}  // namespace vkb

#pragma once

// How a camera maker lays out the directory it keeps in the Exif MakerNote
// entry: where in the note its IFD starts, what its value offsets count
// from, and in which byte order its numbers are. Known by the note's own
// header where it has one, and by IFD0's Make where it has none. The
// parsing layer walks the note by this; the record's summary reads the
// note's entries by it, knowing whose numbering they follow.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "exif/byte_order.h"

namespace vkb {

enum class MakerFamily : uint8_t {
    kNone,  // not understood: the MakerNote stays one Exif entry
    kCanon,
    kNikon,
    kSony,
    kFujifilm,
    kOlympus,
    kPanasonic,
    kPentax,
    kSamsung,
    kApple,
};

// What a note's value offsets count from.
enum class NoteBase : uint8_t {
    kTiffHeader,  // the file's TIFF header, as the Exif directories' offsets do
    kNote,        // the note's first byte plus `baseShift` (a TIFF header of the note's own)
};

struct MakerNoteLayout {
    MakerFamily family = MakerFamily::kNone;
    uint32_t ifdStart = 0;  // where the IFD's entry count lies, from the note's first byte
    NoteBase base = NoteBase::kTiffHeader;
    uint32_t baseShift = 0;  // kNote: where in the note offset 0 lies
    ByteOrder order = ByteOrder::kLittle;
};

// The layout of a note that begins with `head` (its first bytes, 32 are
// enough) in a file whose IFD0 has `make` and whose TIFF header says
// `fileOrder`; nothing for a note this library does not understand. A
// header wins over the Make: the header is what says how the bytes after
// it are laid out, and makers put each other's notes in their files.
std::optional<MakerNoteLayout> IdentifyMakerNote(std::string_view make, std::span<const uint8_t> head,
                                                 ByteOrder fileOrder);

// Whether `make` starts with `prefix`, letters compared without case.
bool MakeStartsWith(std::string_view make, std::string_view prefix);

}  // namespace vkb

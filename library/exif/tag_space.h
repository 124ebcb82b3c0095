#pragma once

// Which numbering a tag number belongs to, and under which string id the
// language modules keep the name it has there. A number means different
// tags in different places: the GPS directory numbers its tags from 0, the
// Interoperability directory reuses small numbers for tags of its own, and
// an RW2 file keeps its maker's tags below the TIFF ones in IFD0. The
// module's names and the record's English keys are both found through
// NameStringId, so that the two always agree.

#include <cstdint>
#include <optional>

#include "exif/file_kind.h"
#include "exif/quicktime_tags.h"
#include "exif/tiff_types.h"

namespace vkb {

enum class TagSpace : uint8_t {
    kImage,             // IFD0, Exif and IFD1: the tags of TIFF, Exif, DNG and registered private tags
    kGps,               // the GPS directory
    kInteroperability,  // the Interoperability directory
    kRw2,               // IFD0 of an RW2 file, below the first TIFF tag
    kQuickTime,         // a video's QuickTime directory (exif/quicktime_tags.h)
};

// The GPS tags are 0x0000 to this; the image directories' tags start at
// kFirstTiffTag (NewSubfileType), so one string table holds both.
inline constexpr uint16_t kLastGpsTag = 0x001F;
inline constexpr uint16_t kFirstTiffTag = 0x00FE;

// The modules keep the names of an RW2 file's own IFD0 tags at this id plus
// the tag number (langres/*/rw2_tags.str): a range that no tag of the image
// directories uses and that lies below the value texts (65240 and up).
inline constexpr uint16_t kRw2NameIdBase = 0xF000;

// The names of the metadata directories' entries that have no tag number
// of TIFF's: IPTC datasets at kIptcNameIdBase + (record - 1) * 256 +
// dataset for the envelope (1) and application (2) records
// (langres/*/iptc_names.str), the ICC profile's fields at kIccNameIdBase
// plus their place in parsing/icc_fields.h (langres/*/icc_names.str). No
// tag of the image directories takes its name from these ids.
inline constexpr uint16_t kIptcNameIdBase = 0xF600;
inline constexpr uint16_t kIccNameIdBase = 0xF800;
inline constexpr uint16_t kMetadataNameIdEnd = 0xF880;

// The names of the makers' notes' entries (langres/*/maker_note_tags.str):
// a block of kMakerNoteNameIdBlock ids per maker's table
// (parsing/maker_note_tags.cpp), the id the block's base plus the row's id
// in that table. No tag of the image directories takes its name from these.
inline constexpr uint16_t kMakerNoteNameIdFirst = 0xF200;
inline constexpr uint16_t kMakerNoteNameIdLast = 0xF47F;
inline constexpr uint16_t kMakerNoteNameIdBlock = 64;

// The space of tag `tag` of a directory of kind `directory` in a file of
// kind `file`. An RW2's IFD0 holds TIFF tags too (Make, StripOffsets), which
// keep their TIFF names.
constexpr TagSpace TagSpaceOf(FileKind file, uint32_t directory, uint16_t tag) {
    switch (directory) {
        case kIfdGps:
            return TagSpace::kGps;
        case kIfdInteroperability:
            return TagSpace::kInteroperability;
        case kIfdTiff:
            return file == FileKind::kRw2 && tag < kFirstTiffTag ? TagSpace::kRw2 : TagSpace::kImage;
        case kIfdQuickTime:
            return TagSpace::kQuickTime;
        default:
            return TagSpace::kImage;
    }
}

// The string id of the name of `tag` in `space`; nothing where the modules
// hold no name for that space: the Interoperability directory, a GPS number
// outside the GPS directory and the other way round, and the ids that hold
// the RW2 names.
constexpr std::optional<uint16_t> NameStringId(TagSpace space, uint16_t tag) {
    switch (space) {
        case TagSpace::kGps:
            if (tag <= kLastGpsTag) return tag;
            return std::nullopt;
        case TagSpace::kRw2:
            if (tag < kFirstTiffTag) return static_cast<uint16_t>(kRw2NameIdBase + tag);
            return std::nullopt;
        case TagSpace::kImage:
            if (tag > kLastGpsTag && (tag < kRw2NameIdBase || tag >= kRw2NameIdBase + kFirstTiffTag) &&
                (tag < kIptcNameIdBase || tag >= kMetadataNameIdEnd) &&
                (tag < kQuickTimeNameIdBase || tag >= kQuickTimeNameIdEnd) &&
                (tag < kMakerNoteNameIdFirst || tag > kMakerNoteNameIdLast))
                return tag;
            return std::nullopt;
        case TagSpace::kQuickTime:
            // Number 0 is a key of the file's own, named by its text.
            if (tag != kQtOtherKey && tag < kQuickTimeNameIdEnd - kQuickTimeNameIdBase)
                return static_cast<uint16_t>(kQuickTimeNameIdBase + tag);
            return std::nullopt;
        case TagSpace::kInteroperability:
            break;
    }
    return std::nullopt;
}

}  // namespace vkb

#pragma once

#include <cstdint>
#include <iterator>

#include "exif/tags.h"

namespace vkb {

// Which directory an entry came from: the tag numbers of the pointers that
// lead to the sub-directories, and 0 and 1 for the chain of image directories.
enum IfdKind : uint32_t {
    kIfdTiff = 0,       // IFD0, reached through the TIFF header
    kIfdThumbnail = 1,  // IFD1, IFD0's next-directory link
    kIfdExif = kTagExifIfdPointer,
    kIfdGps = kTagGpsInfoIfdPointer,
    kIfdInteroperability = kTagInteroperabilityIfdPointer,
    // The directories of metadata beyond Exif (EntryStore::metadata), by
    // the number of the TIFF tag that holds each, where there is one.
    kIfdXmp = 0x02BC,            // XMLPacket
    kIfdIptc = 0x83BB,           // IPTC-NAA
    kIfdIccProfile = 0x8773,     // InterColorProfile
    kIfdMakerNote = 0x927C,      // MakerNote
    kIfdQuickTime = 0x6D6F6F76,  // 'moov'
    // A maker note's sub-directory, by the note's tag that points to it
    // (no directory of the file's own has that number).
    kIfdMakerNoteEquipment = 0x2010,  // Olympus: Equipment
    // The image directories IFD0's SubIFDs (0x014A) point to, one after
    // the other: a raw file's full image and its previews.
    kIfdSubImages = 0x014A,
    // A HEIF file's transforms of its primary image, by the box of item
    // properties ('ipco') that holds them.
    kIfdHeifProperties = 0x6970636F,
};

// The walk asks this of every entry. Bits 4 to 6 of the three pointer tags
// differ (6, 2 and 0), so one look-up in a table of eight finds the only
// pointer a tag can be; the slots no pointer falls in hold one that cannot
// fall there, so no tag matches them.
inline constexpr uint16_t kPointerTagBySlot[8] = {
    kIfdInteroperability, kIfdExif, kIfdGps, kIfdExif, kIfdExif, kIfdExif, kIfdExif, kIfdGps,
};

static_assert(kPointerTagBySlot[(kIfdExif >> 4) & 7] == kIfdExif &&
              kPointerTagBySlot[(kIfdGps >> 4) & 7] == kIfdGps &&
              kPointerTagBySlot[(kIfdInteroperability >> 4) & 7] == kIfdInteroperability);

inline bool IsPointerTag(uint16_t tag) {
    return kPointerTagBySlot[(tag >> 4) & 7] == tag;
}

// TIFF field types.
enum TiffType : uint16_t {
    kTypeByte = 1,
    kTypeAscii = 2,
    kTypeShort = 3,
    kTypeLong = 4,
    kTypeRational = 5,
    kTypeSByte = 6,
    kTypeUndefined = 7,
    kTypeSShort = 8,
    kTypeSLong = 9,
    kTypeSRational = 10,
    kTypeFloat = 11,
    kTypeDouble = 12,
};

// Element size by type code for the raw copy. Codes past 12 are unknown:
// their values are never read, so they copy nothing.
inline constexpr uint32_t kTypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

inline uint32_t TypeSize(uint32_t type) {
    return type < std::size(kTypeSizes) ? kTypeSizes[type] : 0;
}

}  // namespace vkb

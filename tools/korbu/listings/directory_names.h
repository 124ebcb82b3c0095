#pragma once

// The one name korbu gives each directory, in the table, the raw listing,
// JSON Lines and the reports alike.

#include <array>
#include <cstdint>

#include "vkbcore.h"

namespace korbu {

struct DirectoryName {
    uint32_t kind;
    const char* name;
};

// In the order the report requests take their kind names.
inline constexpr std::array<DirectoryName, 5> kDirectoryNames = {{
    {VKB_KIND_TIFF, "Tiff"},
    {VKB_KIND_EXIF, "Exif"},
    {VKB_KIND_GPS, "GPS"},
    {VKB_KIND_INTEROPERABILITY, "Interoperability"},
    {VKB_KIND_THUMBNAIL, "Thumbnail"},
}};

// The directories of metadata beyond Exif, as the record names them: their
// entries are chosen by key (-t XMP:dc:subject). A reader of a new kind
// adds its row.
inline constexpr DirectoryName kMetadataDirectoryNames[] = {
    {VKB_KIND_XMP, "XMP"},
    {VKB_KIND_IPTC, "IPTC"},
    {VKB_KIND_ICC_PROFILE, "ICC_Profile"},
    {VKB_KIND_MAKER_NOTE, "MakerNote"},
    {VKB_KIND_QUICKTIME, "QuickTime"},
};

constexpr bool IsMetadataDirectory(uint32_t kind) {
    for (const DirectoryName& d : kMetadataDirectoryNames)
        if (d.kind == kind) return true;
    return false;
}

// The name of a directory kind; "unknown" for a kind the library does not make.
constexpr const char* NameOfDirectory(uint32_t kind) {
    for (const DirectoryName& d : kDirectoryNames)
        if (d.kind == kind) return d.name;
    for (const DirectoryName& d : kMetadataDirectoryNames)
        if (d.kind == kind) return d.name;
    return "unknown";
}

}  // namespace korbu

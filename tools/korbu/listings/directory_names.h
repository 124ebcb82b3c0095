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

// The name of a directory kind; "unknown" for a kind the library does not make.
constexpr const char* NameOfDirectory(uint32_t kind) {
    for (const DirectoryName& d : kDirectoryNames)
        if (d.kind == kind) return d.name;
    return "unknown";
}

}  // namespace korbu

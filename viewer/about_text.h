#pragma once

#include <array>
#include <string>

#include "library_link.h"

// The files whose versions the About box lists, by their names here: the
// viewer's program, the library and the two language modules.
inline constexpr std::array<const char*, 4> VersionFiles = {"TestKorbu32", "libvkbcore.so", "vkb4jpn.dll",
                                                            "vkb4enu.dll"};

// One line per file, "<name>\tVersion a.b.c.d\n", as the library's version
// query reports it; 0.0.0.0 for a file it cannot query. At most 255 characters.
std::string AboutText(LibraryLink& link);

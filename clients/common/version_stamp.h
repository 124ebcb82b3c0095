#pragma once

// The version numbers korbu and the viewer carry for the library's version
// query (vkbGetFileVersion), in an ELF section of their own, ".vkb_version".
// The query reads this layout; the library keeps its own copy of it, which
// clients do not include (tests/korbu checks that both programs read back):
//
//   offset  size  field
//   0       8     magic "VKBVERS" and 0x1A
//   8       8     file version: major, minor, build, revision (16 bits each)
//   16      8     product version: the same
//
// Numbers are in the byte order of the ELF file. One translation unit of the
// program says, at namespace scope:
//
//   VKB_CLIENT_VERSION_STAMP(4, 1600, 14032, 1);

#include <cstdint>

namespace vkbclient {

struct VersionStamp {
    char magic[8];
    uint16_t fileVersion[4];
    uint16_t productVersion[4];
};

static_assert(sizeof(VersionStamp) == 24 && alignof(VersionStamp) == 2, "VersionStamp");

}  // namespace vkbclient

// File and product version alike; `used` and `retain` keep the otherwise unreferenced
// record in the file (also when the link drops unreferenced sections).
#define VKB_CLIENT_VERSION_STAMP(major, minor, build, revision)                                 \
    extern "C" __attribute__((section(".vkb_version"), used, retain, visibility("hidden")))     \
    const vkbclient::VersionStamp vkbVersionStamp = {{'V', 'K', 'B', 'V', 'E', 'R', 'S', 0x1A}, \
                                                     {major, minor, build, revision},           \
                                                     {major, minor, build, revision}}

#pragma once

// The version numbers a program or library of this project carries in an ELF
// section of its own, ".vkb_version", where the version query finds them:
//
//   offset  size  field
//   0       8     magic "VKBVERS" and 0x1A
//   8       8     file version: major, minor, build, revision (16 bits each)
//   16      8     product version: the same
//
// Numbers are in the byte order of the ELF file. One translation unit of the
// program says, at namespace scope:
//
//   VKB_VERSION_STAMP(4, 1600, 14032, 1);

#include <stdint.h>

#define VKB_VERSION_SECTION ".vkb_version"
#define VKB_VERSION_MAGIC \
    { 'V', 'K', 'B', 'V', 'E', 'R', 'S', 0x1A }

struct VkbVersionStamp {
    char magic[8];
    uint16_t fileVersion[4];
    uint16_t productVersion[4];
};

static_assert(sizeof(VkbVersionStamp) == 24, "VkbVersionStamp");

// File and product version alike; `used` and `retain` keep the otherwise unreferenced
// record in the file (also when the link drops unreferenced sections).
#define VKB_VERSION_STAMP(major, minor, build, revision)                                         \
    extern "C" __attribute__((section(VKB_VERSION_SECTION), used, retain, visibility("hidden"))) \
    const VkbVersionStamp vkbVersionStamp = {                                                    \
        VKB_VERSION_MAGIC, {major, minor, build, revision}, {major, minor, build, revision}}

#pragma once

// Minimal Windows PE images with a version resource, for the version reader:
//
//   0x000  DOS header, e_lfanew = 0x40
//   0x040  "PE\0\0", COFF header, optional header (PE32 or PE32+), one section
//   0x200  .rsrc at RVA 0x1000, offsets within it:
//          0x00 type directory (ids 14 and 16, both leading to 0x20)
//          0x20 name directory (id 1, leading to 0x38)
//          0x38 language directory (0x0411, a leaf at 0x50)
//          0x50 data entry: RVA and size of the version data
//          0x60 VS_VERSIONINFO with VS_FIXEDFILEINFO at 0x60 + 40

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vkbtest {

struct PeImage {
    std::vector<uint8_t> bytes;
    // Where the fields a test may damage lie in `bytes`.
    size_t resourceSectionAt = 0;    // start of .rsrc in the file
    size_t resourceDirectoryAt = 0;  // the optional header's resource RVA field
    size_t versionDataAt = 0;        // VS_VERSIONINFO
};

PeImage BuildPe(bool pe32Plus, uint16_t major, uint16_t minor, uint16_t build, uint16_t revision);

}  // namespace vkbtest

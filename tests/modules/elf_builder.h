#pragma once

// Minimal ELF images carrying a ".vkb_version" section, in either class and
// byte order: file header, ".shstrtab" data, the version record, then the
// section headers (null, .shstrtab, .vkb_version).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vkbtest {

struct ElfImage {
    std::vector<uint8_t> bytes;
    size_t stampAt = 0;           // the version record
    size_t sectionHeadersAt = 0;  // the section header table
    size_t sectionHeaderSize = 0;
};

ElfImage BuildElf(bool is64, bool bigEndian, uint16_t major, uint16_t minor, uint16_t build,
                  uint16_t revision);

}  // namespace vkbtest

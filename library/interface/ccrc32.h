#pragma once

#include <array>
#include <cstdint>

#include "platform/object.h"

namespace vkb {

// Lowest layer of the working object: the CRC-32/BZIP2 of a whole file.
class CCRC32 : public CObject {
public:
    ~CCRC32() override = default;

    // The CRC of the file at the NUL-terminated UTF-16 path: 0 when it cannot
    // be opened or read (a null path included), and for an empty file.
    uint32_t ComputeFileCrc(const char16_t* path);

    // Fills CrcTable; every checksum rebuilds it.
    void BuildCrcTable();

    // Zero until the first checksum.
    std::array<uint32_t, 256> CrcTable{};
};

}  // namespace vkb

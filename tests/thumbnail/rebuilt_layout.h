#pragma once

// Reads a rebuilt thumbnail TIFF back the way its layout promises, so that
// each promise is checked by one function for every case.

#include <cstdint>
#include <vector>

#include "tiff_builder.h"

namespace vkbtest {

struct RebuiltEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    uint32_t field = 0;   // value-or-offset field as a 32-bit number
    size_t position = 0;  // where the entry lies in the file
};

// The directory of a rebuilt TIFF (at offset 8).
std::vector<RebuiltEntry> RebuiltEntries(Order order, const Bytes& tiff);

// Checks the header, the entries, the zero room of the dropped entries, the
// out-of-line values back to back from 14 + 12 s, the strips back to back
// after them with StripOffsets naming their places, and the block's size.
// `strips` are the expected strip bytes (zeros where a strip was not read).
// Returns the data end (where the strips begin).
size_t CheckRebuiltLayout(Order order, const Bytes& tiff, int sourceEntries,
                          const std::vector<uint32_t>& stripLengths, const Bytes& strips);

// The position of entry `tag`'s first value.
size_t ValuePosition(Order order, const RebuiltEntry& entry);

}  // namespace vkbtest

#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "common/raw_value_text.h"

namespace korbu {

// The raw listing of one file, written as it is read: a heading line, then
// directory, tag, type name, count and the value as RawValueText writes
// it, one entry per line, control characters shown as VisibleText shows
// them. Nothing of it is held: a file's raw copies can claim 64 KiB each,
// whatever the file holds.
class RawListing {
public:
    // `kinds`: the directory of each entry, in the order the entries come
    // (raw mode does not say it; text mode does).
    RawListing(std::span<const uint32_t> kinds, std::FILE* out);
    void Row(const vkbclient::RawEntry& entry);

private:
    std::span<const uint32_t> kinds_;
    std::FILE* out_;
    size_t kindWidth_;
    size_t next_ = 0;
};

}  // namespace korbu

#pragma once

#include <cstdio>

#include "common/raw_value_text.h"

namespace korbu {

// The raw listing of one file, written as it is read: a heading line, then
// tag, type name, count and the value as RawValueText writes it, one entry
// per line. Nothing of it is held: a file's raw copies can claim 64 KiB
// each, whatever the file holds.
class RawListing {
public:
    explicit RawListing(std::FILE* out);
    void Row(const vkbclient::RawEntry& entry);

private:
    std::FILE* out_;
};

}  // namespace korbu

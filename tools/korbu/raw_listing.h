#pragma once

#include <string>
#include <vector>

#include "entry_reader.h"

namespace korbu {

// The raw listing of one file: a heading line, then tag, type name, count
// and the value as RawValueText writes it, one entry per line.
std::string FormatRawListing(const std::vector<RawRow>& rows);

}  // namespace korbu

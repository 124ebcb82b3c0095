#pragma once

#include <cstdint>
#include <string>

#include "exif/file_kind.h"

namespace vkb {

// Why an Open gave `code`, in words, as the record's "result.message" and
// korbu's messages say it: "ok"; for a photograph of a kind that is read
// but holds no Exif, "is a PNG file without Exif data (error -103)"; for a
// file of a kind that is not read, what it is ("is a Fujifilm RAF file,
// which korbu does not read (error -103)"); for a file that cannot be
// opened, the system's reason.
std::string ResultMessage(int32_t code, const SourceFacts& facts);

// The words for a result code alone: "its Exif segment holds no valid TIFF
// header", ...; "failed" for a code that is none of the library's.
const char* ResultText(int32_t code);

}  // namespace vkb

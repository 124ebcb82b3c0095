#pragma once

// One file as one line of JSON (JSON Lines).

#include <cstdint>
#include <string>
#include <vector>

#include "entry_reader.h"

namespace korbu {

// The name of a directory in JSON: Tiff, Exif, GPS, Interoperability,
// Thumbnail, or "unknown".
const char* JsonDirectoryName(uint32_t kind);

// The name of a TIFF type 1 to 12 (BYTE ... DOUBLE), or "unknown".
const char* JsonTypeName(uint16_t type);

// The object of one file, ended by a newline:
//   {"path":..., "result":{"code":0,"message":"ok"}, "entries":[
//     {"directory":{"name":"Tiff","id":0}, "tag":271, "name":"Make",
//      "type":{"name":"ASCII","code":2}, "count":6, "value":"Canon",
//      "raw":"43616e6f6e00"}, ...]}
// `text` and `raw` are the two passes over the same entries; entry i takes
// its directory, tag, name and value text from text[i] and its type, count
// and bytes from raw[i]. A failed file has code < 0, its message and no
// entries. Bytes that are not UTF-8 become U+FFFD, so the line is always
// valid JSON; a path that is not UTF-8 is given as it is in "path_hex".
std::string JsonLine(const std::string& path, int32_t code, const std::string& message,
                     const std::vector<TextRow>& text, const std::vector<RawRow>& raw);

}  // namespace korbu

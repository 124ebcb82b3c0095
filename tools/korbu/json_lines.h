#pragma once

// One file as one line of JSON (JSON Lines). docs/json.md describes every
// field, docs/korbu.schema.json is their schema.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "entry_reader.h"
#include "json_writer.h"
#include "summary.h"
#include "tag_selection.h"

namespace korbu {

// The name of a TIFF type 1 to 12 (BYTE ... DOUBLE), or "unknown".
const char* JsonTypeName(uint16_t type);

// What one line tells of a file.
struct JsonFile {
    std::string_view path;
    int32_t code = 0;  // 0, or the library's negative code
    std::string_view message;
    std::string_view container;  // "jpeg", "tiff", ...; empty when the file could not be read
    // The two passes over the same entries: entry i takes its directory,
    // tag, name and value text from text[i] and its byte order, type, count
    // and bytes from raw[i]. Null for a failed file.
    const std::vector<TextRow>* text = nullptr;
    const std::vector<RawRow>* raw = nullptr;
    const Summary* summary = nullptr;
};

// Appends the object of one file, ended by a newline:
//   {"path":..., "result":{"code":0,"message":"ok"}, "container":"jpeg",
//    "byte_order":"II", "summary":{"make":"Canon", ..., "gps":{...}},
//    "entries":[{"directory":{"name":"Tiff","id":0}, "tag":271,
//      "key":"Make", "name":"Make", "type":{"name":"ASCII","code":2},
//      "count":6, "value":"Canon", "values":"Canon", "raw":"43616e6f6e00"},
//      ...]}
// With a selection, only the entries and summary fields it selects. Bytes
// that are not UTF-8 become U+FFFD, so the line is always valid JSON; a path
// that is not UTF-8 is given as it is in "path_hex".
// With `out`, the line goes out there in blocks of kLineBlock bytes as it is
// made, so that a file's line is never held whole; the end of it stays in
// `line` for the caller to write.
constexpr size_t kLineBlock = 1 << 16;
void AppendJsonLine(LineBuffer& line, const JsonFile& file, const TagSelection& selection,
                    std::FILE* out = nullptr);

}  // namespace korbu

#pragma once

// The record of one Open as one JSON object: what korbu --json writes for a
// file. docs/json.md describes every field, docs/korbu.schema.json is their
// schema.

#include <cstdint>
#include <string_view>

#include "exif/entry_store.h"
#include "exif/file_kind.h"
#include "record/json_writer.h"

namespace vkb {

// What one Open leaves for its record.
struct OpenOutcome {
    int32_t result = -1;  // the Open's result: its entry count, or a negative code
    SourceFacts facts;
    bool hasPath = false;   // an Open of a path, not of bytes in memory
    std::string_view path;  // UTF-8 when it was given as UTF-16
    // The entries of the file when the Open succeeded, null otherwise.
    const EntryStore* entries = nullptr;
    // The entries carry names and value texts (a module was loaded).
    bool named = false;
};

// Writes the record of `outcome` to `out`, with the members `parts` asks
// for (VKB_RECORD_*):
//   {"path":..., "result":{"code":0,"message":"ok"}, "container":"jpeg",
//    "byte_order":"II", "summary":{"make":"Canon", ..., "gps":{...}},
//    "entries":[{"directory":{"name":"Tiff","id":0}, "tag":271,
//      "key":"Make", "name":"Make", "type":{"name":"ASCII","code":2},
//      "count":6, "value":"Canon", "values":"Canon", "raw":"43616e6f6e00"},
//      ...]}
// Bytes that are not UTF-8 become U+FFFD, so the object is always valid
// JSON; a path that is not UTF-8 is given as it is in "path_hex".
void WriteRecord(const OpenOutcome& outcome, uint32_t parts, TextBuffer& out);

}  // namespace vkb

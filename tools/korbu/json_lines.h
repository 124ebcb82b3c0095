#pragma once

// One file as one line of JSON (JSON Lines).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/raw_value_text.h"
#include "text_listing.h"

namespace korbu {

// The name of a TIFF type 1 to 12 (BYTE ... DOUBLE), or "unknown".
const char* JsonTypeName(uint16_t type);

// The object of one file, ended by a newline:
//   {"path":..., "result":{"code":0,"message":"ok"}, "entries":[
//     {"directory":{"name":"Tiff","id":0}, "tag":271, "name":"Make",
//      "type":{"name":"ASCII","code":2}, "count":6, "value":"Canon",
//      "raw":"43616e6f6e00"}, ...]}
// Written to `out` as the raw pass hands the entries over, in blocks of
// 64 KiB: a raw copy can claim 64 KiB, so a file's line is never held whole. An entry
// takes its directory, tag, name and value text from the text pass and its
// type, count and bytes from the raw pass. A failed file has code < 0, its
// message and no entries. Bytes that are not UTF-8 become U+FFFD, so the
// line is always valid JSON; a path that is not UTF-8 is given as it is in
// "path_hex".
class JsonLine {
public:
    explicit JsonLine(std::FILE* out);

    // The whole line of a file that could not be read.
    void Failed(const std::string& path, int32_t code, const std::string& message);

    // A file that was read: Begin, an Entry per entry, End.
    void Begin(const std::string& path);
    void Entry(const TextRow& text, const vkbclient::RawEntry& raw);
    void End();

private:
    void Head(const std::string& path, int32_t code, const std::string& message);
    void Text(std::string_view value);
    void Number(int64_t value);
    void Flush();

    std::FILE* out_;
    std::string line_;       // the part not yet written
    nlohmann::json holder_;  // a string, reused by Text
    bool first_ = true;
};

}  // namespace korbu

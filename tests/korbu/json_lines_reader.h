#pragma once

// korbu's JSON Lines read back by a JSON parser into plain records. The shape
// is checked here, every key present and no other, so that the tests compare
// fields; and the parser is compiled once, here, not in every test.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korbutest {

struct JsonEntry {
    std::string directoryName;
    int64_t directoryId = 0;
    int64_t tag = 0;
    std::string name;
    std::string typeName;
    int64_t typeCode = 0;
    int64_t count = 0;
    std::string value;
    std::string raw;
    std::string key;
    // "values": absent, a string (ASCII), or numbers (nullopt for null).
    bool hasValues = false;
    bool valuesAreText = false;
    std::string valuesText;
    std::vector<std::string> texts;  // the items of an XMP array
    std::vector<std::optional<double>> numbers;
    std::string valuesJson;  // as the line has it, for exact comparisons
};

struct JsonFile {
    std::string path;
    bool hasPathHex = false;
    std::string pathHex;
    int64_t code = 0;
    std::string message;
    std::string container;  // empty when absent
    std::string byteOrder;  // empty when absent
    // The summary's fields by name ("make", "gps.latitude"), each value as
    // JSON text ("\"Canon\"", "-0.3713").
    std::map<std::string, std::string> summary;
    std::vector<JsonEntry> entries;
};

// One record per line of `out`. Throws std::runtime_error, naming the line,
// when a line is not valid JSON (UTF-8 included) or not of korbu's shape.
std::vector<JsonFile> ReadJsonLines(const std::string& out);

}  // namespace korbutest

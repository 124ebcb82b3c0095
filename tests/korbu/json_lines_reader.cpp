/*
 * Turns JSON Lines text into JsonFile records and refuses a line whose keys differ from the
 * expected ones. ReadJsonLines splits the text and parses one line at a time; ReadFile fills a
 * record from the parsed object and hands its entries to ReadEntry. Both call ExpectKeys before
 * they read fields. A failure at any depth travels up as an exception to ReadJsonLines, which adds
 * the line number, so the caller gets the full list or none of it.
 */
#include "json_lines_reader.h"

#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace korbutest {

namespace {

using nlohmann::json;

// `object` is a JSON object with exactly the keys `required`, and those of
// `optional` besides when present.
void ExpectKeys(const json& object, std::initializer_list<const char*> required,
                std::initializer_list<const char*> optional = {}) {
    if (!object.is_object()) throw std::runtime_error("not an object: " + object.dump());
    size_t expected = required.size();
    for (const char* key : required)
        if (!object.contains(key))
            throw std::runtime_error(std::string("no \"") + key + "\" in " + object.dump());
    // With the required keys known to be present, comparing sizes is enough to find a stranger: an
    // entry has 8 required keys, 9 with "values", and a tenth makes size() differ. A key named in
    // both lists would count twice and fail a good object.
    for (const char* key : optional) expected += object.contains(key) ? 1 : 0;
    if (object.size() != expected)
        throw std::runtime_error("keys besides the expected ones in " + object.dump());
}

JsonEntry ReadEntry(const json& e) {
    ExpectKeys(e, {"directory", "tag", "key", "name", "type", "count", "value", "raw"}, {"values"});
    ExpectKeys(e.at("directory"), {"name", "id"});
    ExpectKeys(e.at("type"), {"name", "code"});
    // Filled by position, in the order JsonEntry declares its members. Several neighbours share a
    // type, so reordering the struct could still compile and mix up fields.
    JsonEntry entry{e.at("directory").at("name").get<std::string>(),
                    e.at("directory").at("id").get<int64_t>(),
                    e.at("tag").get<int64_t>(),
                    e.at("name").get<std::string>(),
                    e.at("type").at("name").get<std::string>(),
                    e.at("type").at("code").get<int64_t>(),
                    e.at("count").get<int64_t>(),
                    e.at("value").get<std::string>(),
                    e.at("raw").get<std::string>()};
    entry.key = e.at("key").get<std::string>();
    if (e.contains("values")) {
        const json& values = e.at("values");
        entry.hasValues = true;
        entry.valuesJson = values.dump();
        if (values.is_string()) {
            entry.valuesAreText = true;
            entry.valuesText = values.get<std::string>();
        } else if (values.is_array()) {
            // An XMP array's items are texts; every other list is numbers.
            const bool texts = entry.directoryName == "XMP" && !values.empty() && values.front().is_string();
            // The first item settles the kind for the whole array, so a mixed one such as ["a",1]
            // throws. An empty array leaves texts and numbers both empty, with hasValues still
            // set.
            for (const json& v : values) {
                if (texts) {
                    if (!v.is_string()) throw std::runtime_error("not a text: " + v.dump());
                    entry.texts.push_back(v.get<std::string>());
                    continue;
                }
                if (!v.is_null() && !v.is_number()) throw std::runtime_error("not a number: " + v.dump());
                // A null keeps its slot: [1,null,3] gives three numbers, and indexes still match
                // the line.
                entry.numbers.push_back(v.is_null() ? std::nullopt : std::optional<double>(v.get<double>()));
            }
        } else {
            throw std::runtime_error("values neither text nor numbers: " + values.dump());
        }
    }
    return entry;
}

JsonFile ReadFile(const json& j) {
    ExpectKeys(j, {"path", "result", "summary", "entries"}, {"path_hex", "container", "byte_order"});
    ExpectKeys(j.at("result"), {"code", "message"});
    JsonFile file;
    file.path = j.at("path").get<std::string>();
    file.hasPathHex = j.contains("path_hex");
    if (file.hasPathHex) file.pathHex = j.at("path_hex").get<std::string>();
    file.code = j.at("result").at("code").get<int64_t>();
    file.message = j.at("result").at("message").get<std::string>();
    if (j.contains("container")) file.container = j.at("container").get<std::string>();
    if (j.contains("byte_order")) file.byteOrder = j.at("byte_order").get<std::string>();
    const json& summary = j.at("summary");
    // Field names are not held against a list here: a summary may lack some, and whatever name it
    // has becomes a map key.
    if (!summary.is_object()) throw std::runtime_error("summary is not an object: " + summary.dump());
    for (const auto& [name, value] : summary.items()) {
        if (name == "gps") {
            if (!value.is_object() || value.empty()) throw std::runtime_error("gps is not a filled object");
            for (const auto& [gpsName, gpsValue] : value.items())
                file.summary["gps." + gpsName] = gpsValue.dump();
        } else {
            file.summary[name] = value.dump();
        }
    }
    for (const json& entry : j.at("entries")) file.entries.push_back(ReadEntry(entry));
    return file;
}

}  // namespace

std::vector<JsonFile> ReadJsonLines(const std::string& out) {
    std::vector<JsonFile> files;
    std::istringstream in(out);
    size_t number = 0;
    // A final newline yields no extra line, but a blank line in between does not parse and throws.
    for (std::string line; std::getline(in, line);) {
        ++number;
        try {
            files.push_back(ReadFile(json::parse(line)));  // throws on invalid JSON or UTF-8
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return files;
}

}  // namespace korbutest

#include "json_lines_reader.h"

#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace korbutest {

namespace {

using nlohmann::json;

// `object` is a JSON object with exactly the keys `required`, and `optional`
// besides when present.
void ExpectKeys(const json& object, std::initializer_list<const char*> required,
                const char* optional = nullptr) {
    if (!object.is_object()) throw std::runtime_error("not an object: " + object.dump());
    size_t expected = required.size();
    for (const char* key : required)
        if (!object.contains(key))
            throw std::runtime_error(std::string("no \"") + key + "\" in " + object.dump());
    if (optional != nullptr && object.contains(optional)) ++expected;
    if (object.size() != expected)
        throw std::runtime_error("keys besides the expected ones in " + object.dump());
}

JsonEntry ReadEntry(const json& e) {
    ExpectKeys(e, {"directory", "tag", "name", "type", "count", "value", "raw"});
    ExpectKeys(e.at("directory"), {"name", "id"});
    ExpectKeys(e.at("type"), {"name", "code"});
    return {e.at("directory").at("name").get<std::string>(),
            e.at("directory").at("id").get<int64_t>(),
            e.at("tag").get<int64_t>(),
            e.at("name").get<std::string>(),
            e.at("type").at("name").get<std::string>(),
            e.at("type").at("code").get<int64_t>(),
            e.at("count").get<int64_t>(),
            e.at("value").get<std::string>(),
            e.at("raw").get<std::string>()};
}

JsonFile ReadFile(const json& j) {
    ExpectKeys(j, {"path", "result", "entries"}, "path_hex");
    ExpectKeys(j.at("result"), {"code", "message"});
    JsonFile file;
    file.path = j.at("path").get<std::string>();
    file.hasPathHex = j.contains("path_hex");
    if (file.hasPathHex) file.pathHex = j.at("path_hex").get<std::string>();
    file.code = j.at("result").at("code").get<int64_t>();
    file.message = j.at("result").at("message").get<std::string>();
    for (const json& entry : j.at("entries")) file.entries.push_back(ReadEntry(entry));
    return file;
}

}  // namespace

std::vector<JsonFile> ReadJsonLines(const std::string& out) {
    std::vector<JsonFile> files;
    std::istringstream in(out);
    size_t number = 0;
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

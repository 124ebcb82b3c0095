#include "json_lines.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "vkbcore.h"

namespace korbu {

namespace {

constexpr const char* kTypeNames[13] = {"unknown", "BYTE",      "ASCII", "SHORT",  "LONG",  "RATIONAL", "SBYTE",
                                        "UNDEFINED", "SSHORT", "SLONG", "SRATIONAL", "FLOAT", "DOUBLE"};

std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace

const char* JsonDirectoryName(uint32_t kind) {
    switch (kind) {
        case VKB_KIND_TIFF: return "Tiff";
        case VKB_KIND_THUMBNAIL: return "Thumbnail";
        case VKB_KIND_EXIF: return "Exif";
        case VKB_KIND_GPS: return "GPS";
        case VKB_KIND_INTEROPERABILITY: return "Interoperability";
        default: return "unknown";
    }
}

const char* JsonTypeName(uint16_t type) { return type < 13 ? kTypeNames[type] : kTypeNames[0]; }

std::string JsonLine(const std::string& path, int32_t code, const std::string& message,
                     const std::vector<TextRow>& text, const std::vector<RawRow>& raw) {
    // ordered: the path leads each line, for people reading it.
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    file["path"] = path;
    if (!utf8::is_valid(path.begin(), path.end())) file["path_hex"] = Hex({path.begin(), path.end()});
    file["result"] = {{"code", code}, {"message", message}};
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const size_t n = code < 0 ? 0 : std::min(text.size(), raw.size());
    for (size_t i = 0; i < n; ++i) {
        const TextRow& t = text[i];
        const RawRow& r = raw[i];
        entries.push_back({
            {"directory", {{"name", JsonDirectoryName(t.kind)}, {"id", t.kind}}},
            {"tag", t.tag},
            {"name", t.name},
            {"type", {{"name", JsonTypeName(r.type)}, {"code", r.type}}},
            {"count", r.count},
            {"value", t.value},
            {"raw", Hex(r.bytes)},
        });
    }
    file["entries"] = std::move(entries);
    // Camera files carry text in any encoding: replace what is not UTF-8
    // rather than throw or write a line no parser accepts.
    std::string line = file.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    return line;
}

}  // namespace korbu

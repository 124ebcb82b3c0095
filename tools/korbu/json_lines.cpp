#include "json_lines.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "vkbcore.h"

namespace korbu {

namespace {

constexpr const char* kTypeNames[13] = {"unknown", "BYTE",      "ASCII", "SHORT",  "LONG",  "RATIONAL", "SBYTE",
                                        "UNDEFINED", "SSHORT", "SLONG", "SRATIONAL", "FLOAT", "DOUBLE"};

void AppendHex(std::string& out, const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const size_t at = out.size();
    out.resize(at + 2 * size);
    for (size_t i = 0; i < size; ++i) {
        out[at + 2 * i] = kDigits[bytes[i] >> 4];
        out[at + 2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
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
    // The frame of the line is fixed ASCII, written here; every text from
    // the file or the system goes through the JSON library's serializer,
    // which escapes it and replaces what is not UTF-8 (camera files carry
    // text in any encoding) rather than throw or write a line no parser
    // accepts. Building the whole document as a tree first cost several
    // times what reading the file does.
    nlohmann::json holder = std::string();
    std::string& held = holder.get_ref<std::string&>();
    std::string line;
    auto put = [&](std::string_view piece) { line.append(piece); };
    auto putText = [&](std::string_view value) {
        held.assign(value);
        line += holder.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    auto putNumber = [&](int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line.append(digits, end);
    };

    put("{\"path\":");
    putText(path);
    if (!utf8::is_valid(path.begin(), path.end())) {
        put(",\"path_hex\":\"");
        AppendHex(line, reinterpret_cast<const uint8_t*>(path.data()), path.size());
        put("\"");
    }
    put(",\"result\":{\"code\":");
    putNumber(code);
    put(",\"message\":");
    putText(message);
    put("},\"entries\":[");
    const size_t n = code < 0 ? 0 : std::min(text.size(), raw.size());
    for (size_t i = 0; i < n; ++i) {
        const TextRow& t = text[i];
        const RawRow& r = raw[i];
        put(i == 0 ? "{\"directory\":{\"name\":\"" : ",{\"directory\":{\"name\":\"");
        put(JsonDirectoryName(t.kind));
        put("\",\"id\":");
        putNumber(t.kind);
        put("},\"tag\":");
        putNumber(t.tag);
        put(",\"name\":");
        putText(t.name);
        put(",\"type\":{\"name\":\"");
        put(JsonTypeName(r.type));
        put("\",\"code\":");
        putNumber(r.type);
        put("},\"count\":");
        putNumber(r.count);
        put(",\"value\":");
        putText(t.value);
        put(",\"raw\":\"");
        AppendHex(line, r.bytes.data(), r.bytes.size());
        put("\"}");
    }
    put("]}\n");
    return line;
}

}  // namespace korbu

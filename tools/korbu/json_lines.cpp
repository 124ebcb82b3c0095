#include "json_lines.h"

#include <charconv>

#include <utf8.h>

#include "directory_names.h"
#include "vkbcore.h"

namespace korbu {

namespace {

constexpr size_t kBlock = 1 << 16;

constexpr const char* kTypeNames[13] = {"unknown",   "BYTE",  "ASCII",     "SHORT",  "LONG",
                                        "RATIONAL",  "SBYTE", "UNDEFINED", "SSHORT", "SLONG",
                                        "SRATIONAL", "FLOAT", "DOUBLE"};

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

const char* JsonTypeName(uint16_t type) {
    return type < 13 ? kTypeNames[type] : kTypeNames[0];
}

// The frame of the line is fixed ASCII, written here; every text from the
// file or the system goes through the JSON library's serializer, which
// escapes it and replaces what is not UTF-8 (camera files carry text in any
// encoding) rather than throw or write a line no parser accepts. Building
// the whole document as a tree first cost several times what reading the
// file does.
JsonLine::JsonLine(std::FILE* out) : out_(out), holder_(std::string()) {}

void JsonLine::Text(std::string_view value) {
    holder_.get_ref<std::string&>().assign(value);
    const std::string text = holder_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The serializer escapes C0 controls; DEL and the C1 controls (U+0080
    // to U+009F, which some terminals obey) it leaves as they are, and a
    // line read on a terminal must not carry them either. In its output,
    // valid UTF-8, a C2 byte followed by 80 to 9F is exactly such a code point.
    if (text.find_first_of("\x7F\xC2") == std::string::npos) {
        line_ += text;
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == 0x7F) {
            line_ += "\\u007f";
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            static constexpr char kDigits[] = "0123456789abcdef";
            line_ += "\\u00";
            line_ += kDigits[next >> 4];
            line_ += kDigits[next & 0xF];
            ++i;
        } else {
            line_ += static_cast<char>(byte);
        }
    }
}

void JsonLine::Number(int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line_.append(digits, end);
}

void JsonLine::Flush() {
    std::fwrite(line_.data(), 1, line_.size(), out_);
    line_.clear();
}

void JsonLine::Head(const std::string& path, int32_t code, const std::string& message) {
    line_ += "{\"path\":";
    Text(path);
    if (!utf8::is_valid(path.begin(), path.end())) {
        line_ += ",\"path_hex\":\"";
        AppendHex(line_, reinterpret_cast<const uint8_t*>(path.data()), path.size());
        line_ += '"';
    }
    line_ += ",\"result\":{\"code\":";
    Number(code);
    line_ += ",\"message\":";
    Text(message);
    line_ += "},\"entries\":[";
    first_ = true;
}

void JsonLine::Failed(const std::string& path, int32_t code, const std::string& message) {
    Head(path, code, message);
    line_ += "]}\n";
    Flush();
}

void JsonLine::Begin(const std::string& path) {
    Head(path, 0, "ok");
}

void JsonLine::Entry(const TextRow& text, const vkbclient::RawEntry& raw) {
    line_ += first_ ? "{\"directory\":{\"name\":\"" : ",{\"directory\":{\"name\":\"";
    first_ = false;
    line_ += NameOfDirectory(text.kind);
    line_ += "\",\"id\":";
    Number(text.kind);
    line_ += "},\"tag\":";
    Number(text.tag);
    line_ += ",\"name\":";
    Text(text.name);
    line_ += ",\"type\":{\"name\":\"";
    line_ += JsonTypeName(raw.type);
    line_ += "\",\"code\":";
    Number(raw.type);
    line_ += "},\"count\":";
    Number(raw.count);
    line_ += ",\"value\":";
    Text(text.value);
    line_ += ",\"raw\":\"";
    AppendHex(line_, raw.data.data(), raw.data.size());
    line_ += "\"}";
    // Written in blocks: what is held stays below one block and one entry.
    if (line_.size() >= kBlock) Flush();
}

void JsonLine::End() {
    line_ += "]}\n";
    Flush();
}

}  // namespace korbu

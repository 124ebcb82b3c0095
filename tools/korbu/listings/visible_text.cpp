#include "listings/visible_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <utf8.h>

namespace korbu {

namespace {

void AppendEscape(std::string& out, const char* format, uint32_t value) {
    char escape[8];
    const int n = std::snprintf(escape, sizeof escape, format, static_cast<unsigned>(value));
    out.append(escape, static_cast<size_t>(n));
}

// The bidirectional embeddings, overrides and isolates: a name holding
// U+202E shows its end turned round ("photo\u202egpj.exe" as a JPEG).
bool IsBidiControl(uint32_t code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// The code points of valid UTF-8, controls shown; a backslash doubled when
// `doubled`.
void AppendValid(std::string& out, std::string_view valid, bool doubled) {
    for (auto it = valid.begin(); it != valid.end();) {
        const auto start = it;
        const uint32_t code = utf8::unchecked::next(it);
        switch (code) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += doubled ? "\\\\" : "\\";
                break;
            default:
                if (code < 0x20 || code == 0x7F)
                    AppendEscape(out, "\\x%02x", code);
                else if ((code >= 0x80 && code <= 0x9F) || IsBidiControl(code))
                    AppendEscape(out, "\\u%04x", code);
                else
                    out.append(start, it);
        }
    }
}

// Printable ASCII, which VisibleText leaves as it is.
bool IsPlainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// VisibleText of a text that is not plain, appended to `out`.
void AppendShown(std::string& out, std::string_view text, bool doubled) {
    out.reserve(out.size() + text.size());
    for (auto it = text.begin(); it != text.end();) {
        const auto bad = utf8::find_invalid(it, text.end());
        AppendValid(out, std::string_view(&*it, static_cast<size_t>(bad - it)), doubled);
        if (bad == text.end()) break;
        AppendEscape(out, "\\x%02x", static_cast<unsigned char>(*bad));
        it = bad + 1;
    }
}

}  // namespace

std::string_view VisibleTextIn(std::string_view text, std::string& scratch) {
    // Printable ASCII, the common case, stays as it is.
    if (IsPlainText(text)) return text;
    scratch.clear();
    AppendShown(scratch, text, false);
    return scratch;
}

std::string VisibleText(std::string_view text) {
    if (IsPlainText(text)) return std::string(text);
    std::string out;
    AppendShown(out, text, false);
    return out;
}

void AppendVisibleCell(std::string& out, std::string_view text) {
    if (IsPlainText(text) && text.find('\\') == std::string_view::npos)
        out += text;
    else
        AppendShown(out, text, true);
}

}  // namespace korbu

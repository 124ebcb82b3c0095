/*
 * Cuts a JSON record into views of its members, summary fields and entries, and turns single JSON
 * values back into plain text. StringEnd and ValueEnd find where a value stops, Members uses them
 * to split one object, and RecordView::Parse applies Members to the record, its summary and each
 * entry. The lookups then search the resulting vectors and hand back JSON text that still points
 * into the record. It is a scanner for the library's compact output, not a general JSON parser:
 * white space between members makes Members fail.
 */
#include "listings/record_view.h"

#include <charconv>

namespace korbu {

namespace {

// The end of the JSON string that starts at `at` (its opening quote), past
// its closing quote; npos when it does not end.
size_t StringEnd(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // The character after a backslash is skipped unseen, so an escaped quote does not end
            // the string.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The end of the JSON value that starts at `at`: a string, an object or an
// array with all they hold, or a number or literal up to the next ',', '}'
// or ']'. npos when it does not end.
size_t ValueEnd(std::string_view text, size_t at) {
    if (at >= text.size()) return std::string_view::npos;
    if (text[at] == '"') return StringEnd(text, at);
    if (text[at] != '{' && text[at] != '[') {
        size_t i = at;
        while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
        // A value of no characters, as in {"a":,"b":1}, counts as one that does not end.
        return i > at ? i : std::string_view::npos;
    }
    int depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Strings are jumped over whole, so that braces and brackets inside them do not change
            // the depth.
            i = StringEnd(text, i);
            if (i == std::string_view::npos) return i;
            // StringEnd points past the closing quote and the loop adds one again; without this
            // step the character after the string, perhaps the closing brace, would be missed.
            --i;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string_view::npos;
}

// The members of the object `object` (its whole text) into `members`; the
// library writes no white space between them. False when it is no object.
bool Members(std::string_view object, std::vector<JsonMember>& members) {
    members.clear();
    // The final '}' also keeps the loop in range: a comma found at valueEnd cannot be the last
    // character, so object[at] exists on the next round.
    if (object.size() < 2 || object.front() != '{' || object.back() != '}') return false;
    size_t at = 1;
    if (object[at] == '}') return true;
    for (;;) {
        const size_t nameEnd = object[at] == '"' ? StringEnd(object, at) : std::string_view::npos;
        if (nameEnd == std::string_view::npos || nameEnd >= object.size() || object[nameEnd] != ':')
            return false;
        const size_t valueEnd = ValueEnd(object, nameEnd + 1);
        if (valueEnd == std::string_view::npos || valueEnd >= object.size()) return false;
        // The name loses its quotes, the value keeps its own. For {"tag":271}, at is 1, nameEnd 6
        // and valueEnd 10, which gives the name tag (3 characters from 2) and the value 271 (3
        // from 7).
        members.push_back(
            {object.substr(at + 1, nameEnd - at - 2), object.substr(nameEnd + 1, valueEnd - nameEnd - 1)});
        // The closing brace must be the last character; text after it makes the whole object fail.
        if (object[valueEnd] == '}') return valueEnd + 1 == object.size();
        if (object[valueEnd] != ',') return false;
        at = valueEnd + 1;
    }
}

// Gives 0 for text that is missing, is no number or does not fit: from_chars leaves the value
// alone on failure, so 70000 read as a uint16_t is 0.
template <typename Number>
Number ParseNumber(std::string_view json) {
    Number value = 0;
    std::from_chars(json.data(), json.data() + json.size(), value);
    return value;
}

// The first member of that name wins. Names are compared as they are written in the JSON, with
// escapes left in.
std::string_view Find(const std::vector<JsonMember>& members, std::string_view name) {
    for (const JsonMember& member : members)
        if (member.name == name) return member.value;
    return {};
}

// The fields of one entry's object.
bool ParseEntry(std::string_view object, RecordEntry& entry, std::vector<JsonMember>& scratch,
                std::vector<JsonMember>& inner) {
    // Two vectors are needed: Members clears the one it fills, and inner is filled while the loop
    // still walks scratch.
    if (!Members(object, scratch)) return false;
    entry = RecordEntry{};
    entry.text = object;
    // Members may come in any order. Those not named here are ignored but remain in entry.text,
    // and absent ones keep their defaults.
    for (const JsonMember& member : scratch) {
        if (member.name == "directory") {
            if (!Members(member.value, inner)) return false;
            entry.directory = ParseNumber<uint32_t>(Find(inner, "id"));
        } else if (member.name == "type") {
            if (!Members(member.value, inner)) return false;
            entry.type = ParseNumber<uint16_t>(Find(inner, "code"));
        } else if (member.name == "tag") {
            entry.tag = ParseNumber<uint16_t>(member.value);
        } else if (member.name == "key") {
            entry.key = member.value;
        } else if (member.name == "value") {
            entry.value = member.value;
        } else if (member.name == "values") {
            entry.values = member.value;
        } else if (member.name == "raw") {
            entry.raw = member.value;
        }
    }
    return true;
}

// Each following byte carries six bits: U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The four hexadecimal digits of a \u escape at `at`; -1 when they are not.
int32_t Hex4(std::string_view text, size_t at) {
    if (at + 4 > text.size()) return -1;
    uint32_t value = 0;
    const auto end = std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
    // All four characters must be used up; from_chars would otherwise accept a shorter number,
    // such as 12 from "12zz".
    return end.ptr == text.data() + at + 4 ? static_cast<int32_t>(value) : -1;
}

}  // namespace

// A view can be used again for another record, as the results of the last one are dropped first.
// After a false return the vectors may hold part of the record.
bool RecordView::Parse(std::string_view record) {
    summary_.clear();
    entries_.clear();
    if (!Members(record, members_)) return false;
    std::vector<JsonMember> scratch, inner;
    if (const std::string_view summary = Member("summary"); !summary.empty()) {
        if (!Members(summary, scratch)) return false;
        for (const JsonMember& field : scratch) {
            // A plain value is a field at the top, with an empty object name.
            if (field.value.empty() || field.value.front() != '{') {
                summary_.push_back({field.name, field.value, {}});
                continue;
            }
            // The fields named OBJECT.FIELD (gps.latitude) are an object of their own.
            if (!Members(field.value, inner)) return false;
            for (const JsonMember& member : inner)
                summary_.push_back({member.name, member.value, field.name});
        }
    }
    const std::string_view entries = Member("entries");
    // A record without entries is accepted; a member of that name that is not an array is not.
    if (entries.size() < 2 || entries.front() != '[') return entries.empty();
    for (size_t at = 1; at < entries.size() - 1;) {
        const size_t end = ValueEnd(entries, at);
        if (end == std::string_view::npos) return false;
        if (!ParseEntry(entries.substr(at, end - at), entries_.emplace_back(), scratch, inner)) return false;
        // Steps over the comma between two entries, or over the final ']', which ends the loop.
        at = end + 1;
    }
    return true;
}

std::string_view RecordView::Member(std::string_view name) const {
    return Find(members_, name);
}

std::string_view RecordView::SummaryField(std::string_view name) const {
    // "gps.latitude" is split into the object gps and the field latitude; a name without a dot
    // matches only fields at the top.
    const size_t dot = name.find('.');
    const std::string_view object = dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
    if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
    for (const SummaryMember& field : summary_)
        if (field.object == object && field.name == name) return field.value;
    return {};
}

std::string_view RecordView::ResultMember(std::string_view name) const {
    std::vector<JsonMember> result;
    // The result is taken apart anew on each call. The view returned points into the record, not
    // into the local vector, so it stays good after the return.
    return Members(Member("result"), result) ? Find(result, name) : std::string_view();
}

void AppendJsonText(std::string& out, std::string_view json) {
    if (json.size() < 2 || json.front() != '"') {
        out += json;
        return;
    }
    const std::string_view body = json.substr(1, json.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // A backslash with nothing after it is copied as it is.
        if (c != '\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        const char escape = body[++i];
        switch (escape) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                int32_t code = Hex4(body, i + 1);
                if (code < 0) break;
                i += 4;
                // A pair of surrogates is one character.
                if (code >= 0xD800 && code <= 0xDBFF && i + 6 < body.size() && body[i + 1] == '\\' &&
                    body[i + 2] == 'u') {
                    const int32_t low = Hex4(body, i + 3);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    }
                }
                AppendUtf8(out, static_cast<uint32_t>(code));
                break;
            }
            default:  // '"', '\\', '/'
                out += escape;
                break;
        }
    }
}

}  // namespace korbu

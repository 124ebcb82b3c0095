/*
 * Turns the library's JSON record of a file into the line korbu prints, either by copying it whole
 * or by rebuilding it from the pieces a RecordView cut out of it. Without a selection or a view
 * the record's bytes go through unchanged. Otherwise AppendJsonLine walks the members in the
 * record's order, filters the summary and the entries and copies the rest. What it copies is JSON
 * text already and is not escaped again; the path PathMembers builds from raw bytes is what needs
 * AppendEscaped.
 */
#include "listings/json_line.h"

#include <iterator>

#include <utf8.h>

#include "listings/summary.h"

namespace korbu {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Whether the three bytes at `text[i]` are a bidirectional control, U+202A
// to U+202E or U+2066 to U+2069.
bool IsBidiControlAt(std::string_view text, size_t i) {
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]),
               third = static_cast<unsigned char>(text[i + 2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// `text`, valid UTF-8, as the body of a JSON string: what JSON must escape,
// DEL, the C1 and the bidirectional controls too, as the library's records
// escape them.
void AppendEscaped(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (IsBidiControlAt(text, i)) {
            const auto second = static_cast<unsigned char>(text[i + 1]),
                       third = static_cast<unsigned char>(text[i + 2]);
            out += second == 0x80 ? "\\u202" : "\\u206";
            out += kHexDigits[third & 0xF];
            i += 2;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || c1) {
            const unsigned code = c1 ? static_cast<unsigned char>(text[++i]) : c;
            out += "\\u00";
            out += kHexDigits[code >> 4];
            out += kHexDigits[code & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
}

// The summary with the fields `selection` selects, those of an object
// (gps, location) in an object of their own, as the library writes the
// whole summary.
void AppendSelectedSummary(std::string& line, const RecordView& view, const TagSelection& selection) {
    line += '{';
    bool first = true;
    std::string_view object;  // the object being written; empty at the top
    std::string name;
    for (const SummaryMember& field : view.summary()) {
        name.assign(field.object);
        if (!field.object.empty()) name += '.';
        name.append(field.name);
        const std::optional<SummaryField> known = FindSummaryField(name);
        // A field FindSummaryField does not know is left out, whatever the selection.
        if (!known || !selection.SelectsField(*known)) continue;
        // An object is opened only when a selected field of it turns up, so no empty "gps":{} is
        // written. This needs the fields of one object to stand together in view.summary(), as
        // RecordView::Parse leaves them.
        if (field.object != object) {
            if (!object.empty()) line += '}';
            if (!field.object.empty()) {
                line.append(first ? "\"" : ",\"").append(field.object).append("\":{");
                // The first field inside the new object takes no comma.
                first = true;
            } else {
                first = false;
            }
            object = field.object;
        }
        line += first ? "\"" : ",\"";
        line.append(field.name).append("\":").append(field.value);
        first = false;
    }
    line += object.empty() ? "}" : "}}";
}

}  // namespace

std::string PathMembers(std::string_view path) {
    std::string valid;
    // AppendEscaped needs valid UTF-8, so the bytes are repaired first; path_hex below is made
    // from the untouched path and keeps the exact name.
    utf8::replace_invalid(path.begin(), path.end(), std::back_inserter(valid));
    std::string members = "\"path\":\"";
    AppendEscaped(members, valid);
    members += "\",\"path_hex\":\"";
    for (const char c : path) {
        members += kHexDigits[static_cast<unsigned char>(c) >> 4];
        members += kHexDigits[static_cast<unsigned char>(c) & 0xF];
    }
    members += "\",";
    return members;
}

void AppendJsonLine(std::string& line, std::string_view record, std::string_view pathMembers,
                    const RecordView* view, const TagSelection& selection) {
    if (selection.Empty() || view == nullptr) {
        if (pathMembers.empty()) {
            line += record;
        } else {
            line += '{';
            line += pathMembers;
            // The record's own '{' is dropped, as one is already written, and the comma that ends
            // pathMembers joins the two. The record must not be empty here: substr(1) would throw.
            line += record.substr(1);
        }
        line += '\n';
        return;
    }
    line += '{';
    line += pathMembers;
    bool first = true;
    for (const JsonMember& member : view->members()) {
        if (!first) line += ',';
        first = false;
        line.append("\"").append(member.name).append("\":");
        if (member.name == "summary") {
            AppendSelectedSummary(line, *view, selection);
        } else if (member.name == "entries") {
            line += '[';
            bool firstEntry = true;
            for (const RecordEntry& entry : view->entries()) {
                // Filtering comes before the comma, so skipped entries leave no stray one; when
                // none is selected the array is [].
                if (!selection.SelectsEntry(entry.directory, entry.tag, SelectionKey(entry))) continue;
                if (!firstEntry) line += ',';
                firstEntry = false;
                line += entry.text;
            }
            line += ']';
        } else {
            line += member.value;
        }
    }
    line += "}\n";
}

}  // namespace korbu

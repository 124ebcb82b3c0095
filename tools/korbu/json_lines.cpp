/*
 * Builds the JSON line of one file directly in a LineBuffer, with no tree in between.
 * AppendJsonLine writes the path, result and container, then the summary, then walks the text rows
 * and raw rows in step, one giving names and value texts, the other types, counts and bytes. The
 * two opening helpers leave their object unfinished for the caller's next call to complete, so the
 * order of calls is the grammar of the line. A selection filters summary fields and entries but
 * leaves the file's own fields in place.
 */
#include "json_lines.h"

#include <algorithm>
#include <array>

#include <utf8.h>

#include "directory_names.h"
#include "entry_key.h"
#include "json_writer.h"
#include "typed_values.h"
#include "vkbcore.h"

namespace korbu {

namespace {

// Indexed by the TIFF type code itself, so the order is fixed; slot 0 serves the codes outside 1
// to 12.
constexpr const char* kTypeNames[13] = {"unknown",   "BYTE",  "ASCII",     "SHORT",  "LONG",
                                        "RATIONAL",  "SBYTE", "UNDEFINED", "SSHORT", "SLONG",
                                        "SRATIONAL", "FLOAT", "DOUBLE"};

// Marks the summary fields that belong in the nested object; WriteSummary cuts it off, so
// gps.latitude is written as latitude inside "gps".
constexpr std::string_view kGpsPrefix = "gps.";

// The frame of each entry is written in few pieces, each a fixed block
// (most of a line's cost is per piece): what comes before the tag number,
// per directory, and what comes between the name and the count, per type.
constexpr size_t kBlock = 64;

// The whole array is copied but the cursor moves by `size` only, so the next piece overwrites the
// padding zeros.
struct Block {
    std::array<char, kBlock> text{};
    size_t size = 0;
};

// The text must fit in kBlock characters. In the constexpr tables below a longer one stops the
// build, since the write past the array is no constant expression. The longest, the
// Interoperability opening, has 58 of the 64.
constexpr Block MakeBlock(std::string_view text) {
    Block block;
    for (size_t i = 0; i < text.size(); ++i) block.text[i] = text[i];
    block.size = text.size();
    return block;
}

struct DirectoryOpening {
    uint32_t kind;
    Block block;
};
constexpr DirectoryOpening kDirectoryOpenings[] = {
    {VKB_KIND_TIFF, MakeBlock(R"({"directory":{"name":"Tiff","id":0},"tag":)")},
    {VKB_KIND_EXIF, MakeBlock(R"({"directory":{"name":"Exif","id":34665},"tag":)")},
    {VKB_KIND_GPS, MakeBlock(R"({"directory":{"name":"GPS","id":34853},"tag":)")},
    {VKB_KIND_INTEROPERABILITY, MakeBlock(R"({"directory":{"name":"Interoperability","id":40965},"tag":)")},
    {VKB_KIND_THUMBNAIL, MakeBlock(R"({"directory":{"name":"Thumbnail","id":1},"tag":)")},
};

// Indexed by type code like kTypeNames. Slot 0 is empty and must not be written: WriteTypeOpening
// sends code 0 down its general path.
constexpr Block kTypeOpenings[13] = {
    {},
    MakeBlock(R"(,"type":{"name":"BYTE","code":1},"count":)"),
    MakeBlock(R"(,"type":{"name":"ASCII","code":2},"count":)"),
    MakeBlock(R"(,"type":{"name":"SHORT","code":3},"count":)"),
    MakeBlock(R"(,"type":{"name":"LONG","code":4},"count":)"),
    MakeBlock(R"(,"type":{"name":"RATIONAL","code":5},"count":)"),
    MakeBlock(R"(,"type":{"name":"SBYTE","code":6},"count":)"),
    MakeBlock(R"(,"type":{"name":"UNDEFINED","code":7},"count":)"),
    MakeBlock(R"(,"type":{"name":"SSHORT","code":8},"count":)"),
    MakeBlock(R"(,"type":{"name":"SLONG","code":9},"count":)"),
    MakeBlock(R"(,"type":{"name":"SRATIONAL","code":10},"count":)"),
    MakeBlock(R"(,"type":{"name":"FLOAT","code":11},"count":)"),
    MakeBlock(R"(,"type":{"name":"DOUBLE","code":12},"count":)"),
};

// Ends right after "tag": with the entry's object still open, so the caller must write the tag
// number next and close the object itself.
void WriteDirectoryOpening(JsonWriter& json, uint32_t kind) {
    for (const DirectoryOpening& opening : kDirectoryOpenings)
        if (opening.kind == kind) {
            json.Block(opening.block.text, opening.block.size);
            return;
        }
    // A kind without a prepared block gets the same shape piece by piece, with the kind number as
    // its id. Literal does not escape, so the directory name must be plain JSON text.
    json.Literal(R"({"directory":{"name":")")
        .Literal(NameOfDirectory(kind))
        .Literal("\",\"id\":")
        .Integer(kind);
    json.Literal("},\"tag\":");
}

// Ends after "count": and expects the count next. Codes outside 1 to 12 keep their number under
// the name "unknown": type 13 gives {"name":"unknown","code":13}.
void WriteTypeOpening(JsonWriter& json, uint16_t type) {
    if (type >= 1 && type < 13) {
        json.Block(kTypeOpenings[type].text, kTypeOpenings[type].size);
        return;
    }
    json.Literal(R"(,"type":{"name":")").Literal(JsonTypeName(type)).Literal("\",\"code\":").Integer(type);
    json.Literal("},\"count\":");
}

void WriteSummaryValue(JsonWriter& json, const SummaryValue& value) {
    switch (value.form) {
        case SummaryValue::Form::kText:
            json.String(value.text);
            break;
        case SummaryValue::Form::kInteger:
            json.Integer(value.integer);
            break;
        case SummaryValue::Form::kReal:
            // A value that is not finite comes out as null here too, because JSON has no form for
            // it.
            json.Real(value.real);
            break;
        case SummaryValue::Form::kAbsent:
            json.Literal("null");
            break;
    }
}

// {"datetime_original":..., ..., "gps":{"latitude":..., ...}}: the fields
// present (and selected), the GPS ones in an object of their own.
void WriteSummary(JsonWriter& json, const Summary* summary, const TagSelection& selection) {
    json.Literal("{");
    bool first = true;
    // Once set it stays set until the end: the gps object is closed only after the loop. The gps
    // fields must therefore stand together at the end of kSummaryFieldNames, or a later plain
    // field would land inside "gps".
    bool inGps = false;
    // A null summary skips the loop and leaves an empty object, so "summary" is present for a
    // failed file as well.
    for (size_t i = 0; summary != nullptr && i < kSummaryFieldCount; ++i) {
        const auto field = static_cast<SummaryField>(i);
        const SummaryValue& value = (*summary)[field];
        if (value.form == SummaryValue::Form::kAbsent) continue;
        if (!selection.Empty() && !selection.SelectsField(field)) continue;
        std::string_view name = kSummaryFieldNames[i];
        const bool gps = name.starts_with(kGpsPrefix);
        if (gps) name.remove_prefix(kGpsPrefix.size());
        if (gps && !inGps) {
            json.Literal(first ? "\"gps\":{" : ",\"gps\":{");
            // The nested object starts its own comma count. With a make and a latitude the text
            // runs {"make":...,"gps":{"latitude":... and without the make {"gps":{"latitude":...
            first = true;
            inGps = true;
        }
        json.Literal(first ? "\"" : ",\"").Literal(name).Literal("\":");
        WriteSummaryValue(json, value);
        first = false;
    }
    json.Literal(inGps ? "}}" : "}");
}

// "values": the decoded numbers, or the text of an ASCII value; nothing for
// BYTE, UNDEFINED and unknown types, whose bytes "raw" gives.
void WriteValues(JsonWriter& json, const RawRow& row) {
    switch (FactsOfType(row.type).form) {
        case ElementForm::kNone:
        case ElementForm::kBytes:
            return;
        case ElementForm::kAscii:
            json.Literal(",\"values\":").String(AsciiText(row));
            return;
        default:
            break;
    }
    // Always an array, even for a single number, so a reader need not tell one value from several;
    // no numbers give [].
    json.Literal(",\"values\":[");
    const size_t n = NumberCount(row);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) json.Literal(",");
        json.Number(NumberAt(row, i));
    }
    json.Literal("]");
}

}  // namespace

const char* JsonTypeName(uint16_t type) {
    return type < 13 ? kTypeNames[type] : kTypeNames[0];
}

void AppendJsonLine(LineBuffer& line, const JsonFile& file, const TagSelection& selection, std::FILE* out) {
    // The frame of the line is this program's own ASCII; every text from the
    // file or the system goes through the writer's escaping, which replaces
    // what is not UTF-8 rather than write a line no parser accepts.
    JsonWriter json(line);
    json.Literal("{\"path\":").String(file.path);
    // The string above has lost the bad bytes to U+FFFD, so the exact path follows in hexadecimal:
    // the bytes 61 FF give "61ff".
    if (!utf8::is_valid(file.path.begin(), file.path.end()))
        json.Literal(",\"path_hex\":")
            .HexString({reinterpret_cast<const uint8_t*>(file.path.data()), file.path.size()});
    json.Literal(",\"result\":{\"code\":").Integer(file.code).Literal(",\"message\":").String(file.message);
    json.Literal("}");
    if (!file.container.empty()) json.Literal(",\"container\":\"").Literal(file.container).Literal("\"");
    const bool listed = file.code >= 0 && file.text != nullptr && file.raw != nullptr;
    // The two passes are paired by index, so only the rows both have are used; a failed file or a
    // missing pass gives none.
    const size_t n = listed ? std::min(file.text->size(), file.raw->size()) : 0;
    // Taken from the first entry before any selection applies, so it appears even when no entry is
    // selected, and is left out when the file has none.
    if (n > 0)
        json.Literal((*file.raw)[0].order == vkbclient::ByteOrder::kBig ? ",\"byte_order\":\"MM\""
                                                                        : ",\"byte_order\":\"II\"");
    json.Literal(",\"summary\":");
    WriteSummary(json, listed ? file.summary : nullptr, selection);
    json.Literal(",\"entries\":[");
    bool first = true;
    for (size_t i = 0; i < n; ++i) {
        const TextRow& t = (*file.text)[i];
        const RawRow& r = (*file.raw)[i];
        // Skipped entries write nothing, which is why the comma below depends on `first` and not
        // on the index.
        if (!selection.Empty() && !selection.SelectsEntry(t.kind, t.tag)) continue;
        if (!first) json.Literal(",");
        first = false;
        WriteDirectoryOpening(json, t.kind);
        json.Integer(t.tag);
        json.Literal(",\"key\":\"").Literal(EntryKey(t.kind, t.tag).view()).Literal("\"");
        json.Literal(",\"name\":").String(t.name);
        WriteTypeOpening(json, r.type);
        json.Integer(r.count);
        json.Literal(",\"value\":").String(t.value);
        WriteValues(json, r);
        json.Literal(",\"raw\":").HexString(r.bytes);
        json.Literal("}");
        // A file's entries can run to megabytes: what is held stays below
        // one block and one entry.
        if (out != nullptr && line.view().size() >= kLineBlock) {
            // Runs only after an entry is closed. Whatever the buffer already held before this
            // line goes out with it, in order; Clear keeps the storage for the entries that
            // follow.
            std::fwrite(line.view().data(), 1, line.view().size(), out);
            line.Clear();
        }
    }
    json.Literal("]}\n");
}

}  // namespace korbu

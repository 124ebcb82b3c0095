/*
 * Turns the outcome of one Open into a single JSON object, written piece by piece through one
 * JsonWriter. WriteRecord writes the outer object and decides, from the `parts` bits and from what
 * the outcome holds, which members appear; the summary and the entries are left to WriteSummary
 * and WriteEntries. WriteEntries walks the Exif directories and then the metadata directories,
 * framing each entry with text prepared at compile time and decoding its value through RawValue.
 * The order of calls is the order of the text, so a helper that stops after a colon relies on its
 * caller to write the value next.
 */
#include "record/file_record.h"

#include <array>

#include <utf8.h>

#include "exif/byte_order.h"
#include "record/entry_key.h"
#include "record/file_kinds.h"
#include "record/result_message.h"
#include "record/summary.h"
#include "record/typed_values.h"
#include "vkbcore.h"

namespace vkb {

namespace {

constexpr const char* kTypeNames[13] = {"unknown",   "BYTE",  "ASCII",     "SHORT",  "LONG",
                                        "RATIONAL",  "SBYTE", "UNDEFINED", "SSHORT", "SLONG",
                                        "SRATIONAL", "FLOAT", "DOUBLE"};

// The frame of each entry is written in few pieces, each a fixed block
// (most of a record's cost is per piece): what comes before the tag number,
// per directory, and what comes between the name and the count, per type.
constexpr size_t kBlock = 64;

// A piece of JSON text of at most kBlock bytes. The array has the same length for every piece, and
// `size` says how much of it is text; the rest stays zero.
struct Block {
    std::array<char, kBlock> text{};
    size_t size = 0;
};

// Evaluated at compile time for the tables below, where a text longer than kBlock would index past
// the array and so fail to compile. The longest now is the MakerNote.Equipment opening with 60 of
// the 64 bytes, so a longer directory name may need a larger kBlock.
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
// Found by `kind`, not by position, so rows may stand in any order. The name and id are already
// part of the text; each piece ends right after "tag": and needs the number to follow.
constexpr DirectoryOpening kDirectoryOpenings[] = {
    {VKB_KIND_TIFF, MakeBlock(R"({"directory":{"name":"Tiff","id":0},"tag":)")},
    {VKB_KIND_EXIF, MakeBlock(R"({"directory":{"name":"Exif","id":34665},"tag":)")},
    {VKB_KIND_GPS, MakeBlock(R"({"directory":{"name":"GPS","id":34853},"tag":)")},
    {VKB_KIND_INTEROPERABILITY, MakeBlock(R"({"directory":{"name":"Interoperability","id":40965},"tag":)")},
    {VKB_KIND_THUMBNAIL, MakeBlock(R"({"directory":{"name":"Thumbnail","id":1},"tag":)")},
    {VKB_KIND_XMP, MakeBlock(R"({"directory":{"name":"XMP","id":700},"tag":)")},
    {VKB_KIND_IPTC, MakeBlock(R"({"directory":{"name":"IPTC","id":33723},"tag":)")},
    {VKB_KIND_ICC_PROFILE, MakeBlock(R"({"directory":{"name":"ICC_Profile","id":34675},"tag":)")},
    {VKB_KIND_MAKER_NOTE, MakeBlock(R"({"directory":{"name":"MakerNote","id":37500},"tag":)")},
    {VKB_KIND_QUICKTIME, MakeBlock(R"({"directory":{"name":"QuickTime","id":1836019574},"tag":)")},
    {VKB_KIND_MAKER_NOTE_EQUIPMENT,
     MakeBlock(R"({"directory":{"name":"MakerNote.Equipment","id":8208},"tag":)")},
    {VKB_KIND_SUB_IMAGES, MakeBlock(R"({"directory":{"name":"SubIFD","id":330},"tag":)")},
    {VKB_KIND_HEIF_PROPERTIES, MakeBlock(R"({"directory":{"name":"HEIF","id":1768973167},"tag":)")},
};

// Indexed by the type code itself, so the order matters. Slot 0 is empty because WriteTypeOpening
// sends code 0 down its fallback.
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

void WriteDirectoryOpening(JsonWriter& json, uint32_t kind) {
    for (const DirectoryOpening& opening : kDirectoryOpenings)
        if (opening.kind == kind) {
            json.Block(opening.block.text, opening.block.size);
            return;
        }
    // A kind without a row still gives a well-formed entry: its name is "unknown" and the kind's
    // own number stands as the id.
    json.Literal(R"({"directory":{"name":"unknown","id":)").Integer(kind);
    json.Literal("},\"tag\":");
}

void WriteTypeOpening(JsonWriter& json, uint16_t type) {
    // The lower bound keeps out the empty slot 0, the upper one keeps the index inside the table.
    // Type 13, for example, is written as name "unknown" with code 13, so the reader still sees
    // the number.
    if (type >= 1 && type < 13) {
        json.Block(kTypeOpenings[type].text, kTypeOpenings[type].size);
        return;
    }
    json.Literal(R"(,"type":{"name":"unknown","code":)").Integer(type);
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
            json.Real(value.real);
            break;
        case SummaryValue::Form::kList:
            json.Literal("[");
            for (size_t i = 0; i < value.list.size(); ++i) {
                if (i > 0) json.Literal(",");
                json.String(value.list[i]);
            }
            json.Literal("]");
            break;
        // WriteSummary skips absent fields before it calls this, so null does not appear in a
        // summary; the case keeps the switch complete and the output valid for another caller.
        case SummaryValue::Form::kAbsent:
            json.Literal("null");
            break;
    }
}

// {"datetime_original":..., ..., "gps":{"latitude":..., ...}}: the fields
// present, those named "OBJECT.FIELD" in an object of their own.
void WriteSummary(JsonWriter& json, const EntryStore* entries) {
    json.Literal("{");
    if (entries == nullptr) {
        json.Literal("}");
        return;
    }
    Summary summary;
    summary.Collect(*entries);
    // True while the innermost open object has no member yet, which decides whether a comma goes
    // before the next name.
    bool first = true;
    std::string_view object;  // the object being written; empty at the top
    for (size_t i = 0; i < kSummaryFieldCount; ++i) {
        const SummaryValue& value = summary[static_cast<SummaryField>(i)];
        if (value.form == SummaryValue::Form::kAbsent) continue;
        std::string_view name = kSummaryFieldNames[i];
        const size_t dot = name.find('.');
        // "gps.latitude" splits into owner "gps" and name "latitude"; a name without a dot has an
        // empty owner and belongs to the top level.
        const std::string_view owner =
            dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
        if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
        // An object stays open as long as the owner stays the same, so the names of one object
        // must be neighbours in kSummaryFieldNames; apart, they would open the same member twice.
        // After "make", the field "gps.latitude" writes ,"gps":{ and sets `first` again, so
        // "latitude" has no comma; "gps.longitude" then gets one, and a following top-level field
        // first closes the brace. As absent fields are skipped earlier, no object is opened empty.
        if (owner != object) {
            if (!object.empty()) json.Literal("}");
            if (!owner.empty()) {
                json.Literal(first ? "\"" : ",\"").Literal(owner).Literal("\":{");
                first = true;
            } else {
                first = false;
            }
            object = owner;
        }
        json.Literal(first ? "\"" : ",\"").Literal(name).Literal("\":");
        WriteSummaryValue(json, value);
        first = false;
    }
    // If the last field written was in a nested object, that object is still open and needs a
    // brace of its own.
    json.Literal(object.empty() ? "}" : "}}");
}

// "values": the decoded numbers, or the text of an ASCII value; nothing for
// BYTE, UNDEFINED and unknown types, whose bytes "raw" gives.
void WriteValues(JsonWriter& json, const RawValue& value) {
    // The member brings its own leading comma, so returning without writing anything leaves the
    // entry well formed. ASCII gives one string, the numeric types an array even for a single
    // number, and a value without numbers gives [].
    switch (FactsOfType(value.type).form) {
        case ElementForm::kNone:
        case ElementForm::kBytes:
            return;
        case ElementForm::kAscii:
            json.Literal(",\"values\":").String(AsciiText(value));
            return;
        default:
            break;
    }
    json.Literal(",\"values\":[");
    const size_t n = NumberCount(value);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) json.Literal(",");
        json.Number(NumberAt(value, i));
    }
    json.Literal("]");
}

// "values" of a list (an XMP array): its NUL-ended texts as strings.
void WriteListValues(JsonWriter& json, const RawValue& value) {
    json.Literal(",\"values\":[");
    const std::string_view bytes(reinterpret_cast<const char*>(value.stored.data()), value.stored.size());
    size_t at = 0;
    for (bool first = true; at < bytes.size(); first = false) {
        // A last text without its NUL runs to the end of the bytes. The bytes "a", NUL, "b", NUL
        // give ["a","b"]: after "b", `at` is 4, the size, and the loop ends without an extra empty
        // string. Two NULs in a row do give an empty string between them.
        size_t end = bytes.find('\0', at);
        if (end == std::string_view::npos) end = bytes.size();
        if (!first) json.Literal(",");
        json.String(bytes.substr(at, end - at));
        at = end + 1;
    }
    json.Literal("]");
}

// "entries": every entry of every directory, in the order of the
// enumeration; names and value texts when the entries have them.
void WriteEntries(JsonWriter& json, const EntryStore* store, FileKind file, bool named, bool raw) {
    json.Literal(",\"entries\":[");
    // Shared by both loops below, so the first metadata entry gets a comma exactly when an Exif
    // entry came before it.
    bool first = true;
    for (size_t d = 0; store != nullptr && d < store->directories.size(); ++d) {
        const uint32_t kind = store->directoryKinds[d];
        for (const Entry& entry : store->directories[d]) {
            const RawValue value = RawValueOf(entry);
            // `rawTag` is still in the byte order of the file, and the key lookup and the written
            // number both need the host's.
            const uint16_t tag = StoredToHost16(entry.rawTag, entry.byteOrder);
            if (!first) json.Literal(",");
            first = false;
            WriteDirectoryOpening(json, kind);
            json.Integer(tag);
            // The view may point into the temporary EntryKey (for a "0x...." key), which lives
            // only until the end of this statement, so it has to be written here and not kept.
            // Literal does no escaping, which is enough for a key of letters, digits and '-'.
            json.Literal(",\"key\":\"").Literal(EntryKey(file, kind, tag).view()).Literal("\"");
            if (named) json.Literal(",\"name\":").String(entry.name);
            WriteTypeOpening(json, value.type);
            json.Integer(value.count);
            if (named) json.Literal(",\"value\":").String(entry.value);
            WriteValues(json, value);
            if (raw) json.Literal(",\"raw\":").HexString(value.stored, value.size);
            json.Literal("}");
        }
    }
    // The metadata directories after them, each entry with the key, name
    // and value text its reader gave it, module or not.
    for (size_t d = 0; store != nullptr && d < store->metadata.size(); ++d) {
        const MetadataDirectory& directory = store->metadata[d];
        for (size_t i = 0; i < directory.entries.size(); ++i) {
            const Entry& entry = directory.entries[i];
            const RawValue value = RawValueOf(entry);
            if (!first) json.Literal(",");
            first = false;
            WriteDirectoryOpening(json, directory.kind);
            json.Integer(entry.tag);
            // Unlike an EntryKey, this key comes from the reader and has no checked alphabet, so
            // it is written as an escaped string. `keys` must run parallel to `entries`, as the
            // index is not checked.
            json.Literal(",\"key\":").String(directory.keys[i]);
            json.Literal(",\"name\":").String(entry.name);
            WriteTypeOpening(json, value.type);
            json.Integer(value.count);
            json.Literal(",\"value\":").String(entry.value);
            // `lists` may be shorter than `entries`; an entry beyond its end counts as a plain
            // value.
            if (i < directory.lists.size() && directory.lists[i])
                WriteListValues(json, value);
            else
                WriteValues(json, value);
            if (raw) json.Literal(",\"raw\":").HexString(value.stored, value.size);
            json.Literal("}");
        }
    }
    json.Literal("]");
}

}  // namespace

void WriteRecord(const OpenOutcome& outcome, uint32_t parts, TextBuffer& out) {
    if (parts == 0) parts = VKB_RECORD_ALL;
    // The frame is the library's own ASCII; every text from the file or the
    // system goes through the writer's escaping, which replaces what is not
    // UTF-8 rather than write an object no parser accepts.
    JsonWriter json(out);
    // A failed Open gives null here whatever the outcome points to. The summary and entries asked
    // for are then still written, as {} and [].
    const EntryStore* entries = outcome.result >= 0 ? outcome.entries : nullptr;
    json.Literal("{");
    if ((parts & VKB_RECORD_PATH) && outcome.hasPath) {
        json.Literal("\"path\":").String(outcome.path);
        if (!utf8::is_valid(outcome.path.begin(), outcome.path.end()))
            json.Literal(",\"path_hex\":")
                .HexString({reinterpret_cast<const uint8_t*>(outcome.path.data()), outcome.path.size()});
        // "result" is always written, so the path can end with a comma; every later member starts
        // with its own instead.
        json.Literal(",");
    }
    // A result of zero or more is an entry count, and the record gives it as code 0: 57 becomes 0,
    // while -2 stays -2. ResultMessage gets the result unchanged.
    json.Literal("\"result\":{\"code\":")
        .Integer(outcome.result < 0 ? outcome.result : 0)
        .Literal(",\"message\":")
        .String(ResultMessage(outcome.result, outcome.facts));
    json.Literal("}");
    if (parts & VKB_RECORD_CONTAINER) {
        // Depends on the facts and not on success, so a file that was read but whose Open failed
        // can still name its container. `entries` is null then, and a TIFF is called "tiff"
        // without a look for a raw format.
        if (outcome.facts.read)
            json.Literal(",\"container\":\"")
                .Literal(ContainerName(outcome.facts.kind, entries))
                .Literal("\"");
        if (!outcome.facts.xmpSidecar.empty())
            json.Literal(",\"xmp_sidecar\":").String(outcome.facts.xmpSidecar);
        // The order is taken from the very first Exif entry, so the count is checked before
        // indexing; without Exif entries the member is left out.
        if (entries != nullptr && entries->ExifEntryCount() > 0) {
            const Entry& first = entries->directories[0][0];
            json.Literal(first.byteOrder == static_cast<uint16_t>(ByteOrder::kBig)
                             ? ",\"byte_order\":\"MM\""
                             : ",\"byte_order\":\"II\"");
        }
    }
    if (parts & VKB_RECORD_SUMMARY) {
        json.Literal(",\"summary\":");
        WriteSummary(json, entries);
    }
    // VKB_RECORD_RAW only adds a member to each entry, so it has no effect unless
    // VKB_RECORD_ENTRIES is set too.
    if (parts & VKB_RECORD_ENTRIES)
        WriteEntries(json, entries, outcome.facts.kind, outcome.named, (parts & VKB_RECORD_RAW) != 0);
    json.Literal("}");
}

}  // namespace vkb

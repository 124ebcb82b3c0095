/*
 * Drives one module and one photo through the library's commands and returns the answers and
 * output files as one string, so that two runs can be compared with a plain ==. Transcript fixes
 * the order: load the module, open the photo, list its entries, fetch the thumbnail, write the
 * reports, then free what is held. The helpers send their commands through a Caller and append to
 * one Record. They also share the output folder: the file that Thumbnail leaves there is what
 * Reports hands to the pages, so those two cannot change places.
 */
#include "transcript.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "sample_paths.h"

namespace vkbtest {

namespace {

namespace fs = std::filesystem;

// An absent file becomes the text "<missing>", so that a report that was not written shows up as a
// difference in the record. An empty file gives an empty string.
std::string ReadBack(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// N is deduced from the array, so a field's size cannot be given wrongly. Longer text is cut to N
// - 1 characters and still ends in a NUL.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// A record written as "label=result" lines, bytes as they are.
class Record {
public:
    void Result(const char* label, int32_t result) {
        text_ += std::string(label) + "=" + std::to_string(result) + "\n";
    }
    // The size goes in front because the data may hold newlines or NULs; the text "Make" is
    // recorded as "name[4]Make".
    void Bytes(const char* label, const void* data, size_t size) {
        text_ += std::string(label) + "[" + std::to_string(size) + "]";
        text_.append(static_cast<const char*>(data), size);
        text_ += "\n";
    }
    void Text(const char* label, const std::string& text) { Bytes(label, text.data(), text.size()); }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

const char* const kKinds[] = {"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};

// The first two limits equal the sizes of the name and value buffers below and have to change with
// them. A negative or zero count is recorded and skips the loop.
void Enumerate(const Caller& caller, Record& record, uint32_t options) {
    EnumerationRequest limits{512, 65536, 65536};
    const int32_t count = caller.Begin(VKB_CMD_BEGIN_ENUMERATION | options, &limits);
    record.Result("begin", count);
    std::vector<char> name(512), value(65536);
    for (int32_t i = 0; i < count; ++i) {
        EntryRequest entry{0, 0, 0, name.data(), value.data()};
        record.Result("next", caller.Begin(VKB_CMD_NEXT_ENTRY, &entry));
        record.Result("kind", static_cast<int32_t>(entry.kind));
        record.Result("tag", entry.tag);
        record.Text("name", name.data());
        record.Text("value", value.data());
    }
}

void EnumerateRaw(const Caller& caller, Record& record) {
    EnumerationRequest limits{0, 0, 65536};
    const int32_t count = caller.Begin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    record.Result("begin raw", count);
    std::vector<uint8_t> raw(VKB_RAW_VALUE_OFFSET + 65536);
    for (int32_t i = 0; i < count; ++i) {
        record.Result("next raw", caller.Begin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, raw.data()));
        RawEntryRequest head;
        // Copied out because the byte buffer is not a RawEntryRequest object and should not be
        // read through a cast pointer.
        std::memcpy(&head, raw.data(), sizeof head);
        // Count and type stand in the file's byte order. On a little-endian host a big-endian type
        // 3 reads as 0x0300, and the swap brings back 3.
        const uint32_t count32 =
            head.byteOrder == VKB_BYTE_ORDER_MM ? __builtin_bswap32(head.rawCount) : head.rawCount;
        const uint16_t type =
            head.byteOrder == VKB_BYTE_ORDER_MM ? __builtin_bswap16(head.rawType) : head.rawType;
        // Bytes per value, indexed by TIFF type. Type 3 with count 2 gives 4 bytes; a type of 13
        // or more gives 0, so only the part before the value is recorded. The product is 64 bits
        // wide because a hostile count times 8 overflows 32.
        static const uint8_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
        const uint64_t size = type < 13 ? uint64_t{kSizes[type]} * count32 : 0;
        // Only the entry's own bytes are recorded, since the buffer is reused and may hold the
        // rest of a longer, earlier value. The cap is the room behind VKB_RAW_VALUE_OFFSET.
        record.Bytes("raw", raw.data(),
                     VKB_RAW_VALUE_OFFSET + static_cast<size_t>(std::min<uint64_t>(size, 65536)));
    }
}

// The thumbnail's bytes, also written to `copy` for the pages to take along.
void Thumbnail(const Caller& caller, Record& record, const fs::path& copy) {
    // Asks twice: with no buffer to learn the size, then with one of that size. When there is no
    // size, no copy is written, and Reports leaves the thumbnail fields alone.
    ThumbnailRequest ask{0, 0, nullptr};
    record.Result("thumbnail", caller.Begin(VKB_CMD_GET_THUMBNAIL, &ask));
    record.Result("thumbnail kind", static_cast<int32_t>(ask.kind));
    if (ask.size <= 0) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(ask.size));
    ThumbnailRequest fetch{0, ask.size, bytes.data()};
    record.Result("thumbnail fetch", caller.Begin(VKB_CMD_GET_THUMBNAIL, &fetch));
    record.Bytes("thumbnail bytes", bytes.data(), bytes.size());
    // The temporary stream closes at the end of this statement, so the copy is complete before a
    // report reads it.
    std::ofstream(copy, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Reports(const Caller& caller, Record& record, const fs::path& folder, const fs::path& thumbnail,
             bool isJapanese) {
    const uint32_t utf8 = VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8);
    auto csv = std::make_unique<CsvReportRequest>();
    Put(csv->folder, folder.string());
    Put(csv->fileName, "report.csv");
    for (int k = 0; k < 5; ++k) Put(csv->kindNames[k], kKinds[k]);
    csv->headerCount = 1;
    Put(csv->headerLabels[0], "File");
    Put(csv->headerValues[0], "photo");
    record.Result("csv", caller.Begin(VKB_CMD_WRITE_REPORT | VKB_STYLE_CSV | utf8, csv.get()));
    record.Text("csv file", ReadBack(folder / "report.csv"));

    // The two forms with the sizes the viewer sends for each module.
    struct Form {
        HtmlFormRequest request;
        uint32_t style;
        const char* name;
    };
    const Form english[] = {
        {{64000, 1754, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494}}, VKB_STYLE_HTML, "page.htm"},
        {{64001, 2171, {285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 862}}, VKB_STYLE_OFFICE, "office.htm"},
    };
    const Form japanese[] = {
        {{64000, 1765, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 505}}, VKB_STYLE_HTML, "page.htm"},
        {{64001, 2183, {285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 874}}, VKB_STYLE_OFFICE, "office.htm"},
    };
    // Both arrays must keep the same length: only then does the conditional yield an array that
    // the loop can walk.
    for (const Form& form : isJapanese ? japanese : english) {
        HtmlFormRequest request = form.request;
        record.Result("template", caller.Begin(VKB_CMD_LOAD_HTML_TEMPLATE, &request));
        // The office request is passed for both styles; its html part is filled in the same way
        // for each.
        auto office = std::make_unique<OfficeReportRequest>();
        HtmlReportRequest& html = office->html;
        Put(html.folder, folder.string());
        Put(html.fileName, form.name);
        for (int k = 0; k < 25; ++k) html.layout[k] = k + 1;
        html.layoutCount = 25;
        Put(html.title, "photo");
        for (int k = 0; k < 5; ++k) Put(html.kindNames[k], kKinds[k]);
        if (fs::exists(thumbnail)) {
            Put(html.thumbnailSource, thumbnail.string());
            Put(html.thumbnailName, "thumbnail.jpg");
            html.thumbnailWidth = 160;
            html.thumbnailHeight = 120;
        }
        office->documentPropertyCount = 1;
        Put(office->documentPropertyNames[0], "Title");
        Put(office->documentPropertyValues[0], "photo");
        record.Result(form.name, caller.Begin(VKB_CMD_WRITE_REPORT | form.style | utf8, office.get()));
        record.Text(form.name, ReadBack(folder / form.name));
        // For "page.htm" this is "page.files/thumbnail.jpg" inside the folder; if no such file was
        // written, "<missing>" is recorded.
        const fs::path companion =
            folder / (fs::path(form.name).stem().string() + ".files") / "thumbnail.jpg";
        record.Text("companion thumbnail", ReadBack(companion));
    }
}

}  // namespace

// A null context_ selects the default context's exports, here and in Begin.
int32_t Caller::Initialize(const char16_t* name) const {
    const InitializeRequest request{name};
    return context_ ? vkbContextInitialize(context_, &request) : vkbInitialize(&request);
}

int32_t Caller::Begin(uint32_t command, void* request) const {
    return context_ ? vkbContextBegin(context_, command, request) : vkbBegin(command, request);
}

// The folder is deleted with everything in it, before and after the run, so it must belong to this
// call alone; threads running at once each need their own.
std::string Transcript(const Caller& caller, const char* module, const std::string& photo,
                       const std::string& folder) {
    Record record;
    const fs::path out(folder);
    fs::remove_all(out);
    fs::create_directories(out);
    // The result is left out on purpose: a fresh context answers VKB_E_MODULE while one that holds
    // a module need not, so equal runs would give different records.
    caller.Initialize(u"");  // whatever was held before
    const std::u16string moduleName = Wide(module);
    record.Result("initialize", caller.Initialize(moduleName.c_str()));

    int32_t version[4] = {};
    record.Result("version",
                  vkbGetFileVersion(moduleName.c_str(), &version[0], &version[1], &version[2], &version[3]));
    record.Bytes("version numbers", version, sizeof version);

    std::u16string path = Wide(photo);
    record.Result("open plain", caller.Begin(VKB_CMD_OPEN | VKB_NO_UNITS, path.data()));
    Enumerate(caller, record, 0);
    // Opens the same photo again, now capturing the thumbnail, which has to happen before
    // Thumbnail asks for it.
    record.Result("open", caller.Begin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, path.data()));
    Enumerate(caller, record, VKB_BACKWARD);
    EnumerateRaw(caller, record);
    record.Result("checksum", caller.Begin(VKB_CMD_FILE_CHECKSUM, path.data()));
    const fs::path thumbnail = out / "thumbnail.bin";
    Thumbnail(caller, record, thumbnail);
    Reports(caller, record, out, thumbnail, std::strcmp(module, "vkb4jpn.dll") == 0);

    record.Result("free thumbnail", caller.Begin(VKB_CMD_CLEAR | VKB_FREE_THUMBNAIL, nullptr));
    record.Result("free entries", caller.Begin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr));
    // The entries are gone by now, so this records the answer of an emptied context, with no
    // limits given.
    record.Result("after free", caller.Begin(VKB_CMD_BEGIN_ENUMERATION, nullptr));
    fs::remove_all(out);
    return record.Take();
}

}  // namespace vkbtest

/*
 * Gathers what is known about a photograph and has the library write it as a CSV, HTML or Office
 * report. CollectReportFacts reads the file's status and the entries of the context that has it
 * open; the Write functions then fill a fixed-size request from those facts and pass it to a
 * context. For the two page forms a template is loaded first, and the thumbnail is fetched before
 * the request is filled. A text that does not fit its field stops the report before the library is
 * asked to write it.
 */
#include "outputs/report_command.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "common/html_escape.h"
#include "common/html_form_request.h"
#include "cli/interrupt_cleanup.h"
#include "common/raw_value_text.h"
#include "listings/directory_names.h"
#include "outputs/report_thumbnail.h"

#ifndef KORBU_VERSION
#define KORBU_VERSION "unknown"
#endif

namespace korbu {

namespace {

using vkbclient::EscapeHtml;

constexpr const char* kTool = "korbu " KORBU_VERSION;
constexpr const char* kFooter = "Written by korbu " KORBU_VERSION;

constexpr uint16_t kTagMake = 0x010F, kTagModel = 0x0110;
constexpr uint16_t kTypeAscii = 2;

// Copies a text into a fixed field; false when it does not fit whole.
template <size_t N>
bool Put(char (&field)[N], std::string_view text) {
    // The field is cleared first, so after a failure it is an empty text and after a success the
    // rest is NULs. One byte is kept for the terminating NUL: a field of 8 takes 7 characters and
    // refuses 8.
    std::memset(field, 0, N);
    if (text.size() >= N) return false;
    std::memcpy(field, text.data(), text.size());
    return true;
}

template <typename Record>
std::unique_ptr<Record> Zeroed() {
    // On the heap, since a request holds its texts in fixed arrays inside itself. The Fill
    // functions set only what they use; the zeroes make the remaining slots and counts read as
    // empty.
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    return record;
}

std::string FormatTime(time_t t, bool utc, const char* format) {
    struct tm parts;
    // A time whose year does not fit struct tm gives an empty text. So does a result too long for
    // the buffer, as strftime then returns 0.
    if ((utc ? gmtime_r(&t, &parts) : localtime_r(&t, &parts)) == nullptr) return {};
    char text[64];
    const size_t n = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, n);
}

// Avoids naming the make twice: "Acme" and "Acme One" give "Acme One", and so do "Acme" and "One".
// With one of the two missing the other stands alone; with both missing the result is empty, which
// callers test for.
std::string Camera(const ReportFacts& facts) {
    if (facts.make.empty()) return facts.model;
    if (facts.model.empty() || facts.model.starts_with(facts.make))
        return facts.model.empty() ? facts.make : facts.model;
    return facts.make + " " + facts.model;
}

constexpr uint16_t kTagDateTime = 0x0132, kTagDateTimeOriginal = 0x9003;

// The ASCII value of a raw entry, without its NUL and trailing blanks.
std::string AsciiValue(const uint8_t* bytes, uint32_t count) {
    std::string text(reinterpret_cast<const char*>(bytes), count);
    // Without a NUL, find gives npos and substr keeps the whole text. The cut comes first, so that
    // the blanks trimmed next are those before the NUL.
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// An Exif date, "2008:05:30 15:56:01", as pages write dates: 2008-05-30
// 15:56:01. A text of another form is kept as it is.
std::string ReadableDate(std::string date) {
    // The length test guards both index reads. Only the two colons of the date change; those of
    // the time stay.
    const bool exifForm = date.size() >= 10 && date[4] == ':' && date[7] == ':';
    if (exifForm) date[4] = date[7] = '-';
    return date;
}

// Make, model and capture date from the open file's entries (raw mode needs
// no module). The first of each: IFD0 comes before the thumbnail directory.
void ReadCamera(ReportFacts& facts, LibraryContext context) {
    // The value limit asked for here, the room in record and the span given to HostRawEntry are
    // the same 65536 and must change together.
    EnumerationRequest limits{0, 0, 65536};
    const int32_t total = context.Begin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 65536);
    std::string original, written;
    // A negative total, the sign of an error, means no pass at all: camera and date stay empty,
    // and CollectReportFacts still returns the rest.
    for (int32_t i = 0; i < total; ++i) {
        if (context.Begin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data()) < 0) break;
        RawEntryRequest head;
        // Copied out rather than cast, so the bytes in record need no particular alignment.
        std::memcpy(&head, record.data(), sizeof head);
        const vkbclient::RawEntry entry =
            vkbclient::HostRawEntry(head, {record.data() + VKB_RAW_VALUE_OFFSET, 65536});
        if (entry.type != kTypeAscii) continue;
        std::string* target = entry.tag == kTagMake               ? &facts.make
                              : entry.tag == kTagModel            ? &facts.model
                              : entry.tag == kTagDateTimeOriginal ? &original
                              : entry.tag == kTagDateTime         ? &written
                                                                  : nullptr;
        // A value that trims to nothing leaves its target empty, so a later entry of the same tag
        // can still fill it.
        if (target != nullptr && target->empty())
            *target = AsciiValue(entry.data.data(), static_cast<uint32_t>(entry.data.size()));
    }
    // The original date is preferred; DateTime serves only when no original was found. With
    // neither, the result is an empty text.
    facts.captured = ReadableDate(original.empty() ? written : original);
}

// Column headings of the pages, in the language of the module.
constexpr std::array<const char*, 4> kHeadings = {"Directory", "Tag", "Name", "Value"};
constexpr std::array<const char*, 4> kJapaneseHeadings = {"ディレクトリ", "タグ", "名前", "値"};

bool PutThumbnail(const ReportThumbnail& thumbnail, HtmlReportRequest& html) {
    // No thumbnail is a success, not a failure: the zeroed fields stay as they are.
    if (thumbnail.name().empty()) return true;
    html.thumbnailWidth = thumbnail.size().width;
    html.thumbnailHeight = thumbnail.size().height;
    return Put(html.thumbnailSource, thumbnail.path()) && Put(html.thumbnailName, thumbnail.name());
}

// Fills the part shared by the HTML and the Office page. Once one Put has failed, "ok && Put"
// skips the later ones, and the Write functions then drop the request. Texts taken from the
// photograph or its path are escaped where they become page text; folder and fileName say where to
// write and stay unescaped.
bool FillCommon(const ReportFacts& facts, const std::string& outputFolder, const std::string& fileName,
                bool japanese, HtmlReportRequest& html) {
    bool ok = Put(html.folder, outputFolder) && Put(html.fileName, fileName);
    const int32_t layout[] = {1, 2, 3, 4, 15, 25};
    std::copy(std::begin(layout), std::end(layout), html.layout);
    html.layoutCount = static_cast<int32_t>(std::size(layout));
    ok = ok && Put(html.title, EscapeHtml(facts.fileName) + " \xE2\x80\x93 Exif");
    ok = ok && Put(html.header1, EscapeHtml(facts.fileName));
    // The subtitle says what was photographed with, and when: the file's
    // own time is only when it was last copied or edited.
    const std::string camera = EscapeHtml(Camera(facts)), captured = EscapeHtml(facts.captured);
    // The comma appears only between two texts: "Acme One" and a date give "Acme One, 2008-05-30
    // 15:56:01". With one missing, the sum is just the other.
    ok = ok &&
         Put(html.header2, camera.empty() || captured.empty() ? camera + captured : camera + ", " + captured);
    // Must equal the number of name and value pairs filled below.
    html.propertyCount = 2;
    ok = ok && Put(html.propertyNames[0], "generator") && Put(html.propertyValues[0], kTool);
    ok = ok && Put(html.propertyNames[1], "description") &&
         Put(html.propertyValues[1], "Exif metadata of " + EscapeHtml(facts.path));
    const auto& headings = japanese ? kJapaneseHeadings : kHeadings;
    for (size_t i = 0; i < headings.size(); ++i) ok = ok && Put(html.columnHeadings[i], headings[i]);
    for (size_t i = 0; i < kDirectoryNames.size(); ++i)
        ok = ok && Put(html.kindNames[i], kDirectoryNames[i].name);
    // Lower line 0 is placed as it stands: a row of its own below the entries.
    ok = ok &&
         Put(html.lowerLines[0], "<tr><td colspan=\"4\">" + EscapeHtml(facts.folder + "/" + facts.fileName) +
                                     ", " + std::to_string(facts.size) + " bytes</td></tr>");
    ok = ok && Put(html.footer, kFooter);
    return ok;
}

// This outcome is made here and not by the library, so it brings its own message along with the
// code.
ReportOutcome TooLong() {
    return {VKB_E_FAILED, "a path or text is too long for the report request"};
}

// The form is loaded into the context, so this must be the same context that then writes the
// report.
ReportOutcome LoadForm(uint32_t id, bool japanese, LibraryContext context) {
    HtmlFormRequest form = vkbclient::MakeHtmlFormRequest(japanese, id);
    return {context.Begin(VKB_CMD_LOAD_HTML_TEMPLATE, &form), {}};
}

}  // namespace

std::string SourceFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// context must already have the file at path open: size and time come from the path, camera and
// date from the context. nullopt means that stat failed on the path; missing camera entries are no
// failure.
std::optional<ReportFacts> CollectReportFacts(const std::string& path, LibraryContext context) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    ReportFacts facts;
    facts.path = path;
    const size_t slash = path.rfind('/');
    facts.fileName = SourceFileName(path);
    // "photo.jpg" gives ".", "/photo.jpg" gives "/" and "trip/photo.jpg" gives "trip".
    facts.folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    facts.size = static_cast<uint64_t>(st.st_size);
    facts.modifiedUtc = FormatTime(st.st_mtime, true, "%Y-%m-%dT%H:%M:%SZ");
    ReadCamera(facts, context);
    return facts;
}

// Names match exactly, in lower case. Plain "utf-8" needs the extra flag to leave out the byte
// order mark; "utf-8-bom" is the same encoding without that flag.
std::optional<uint32_t> EncodingParameter(const std::string& name) {
    if (name == "utf-8") return VKB_ENCODING_UTF8 | VKB_ENCODING_NO_BOM;
    if (name == "utf-8-bom") return VKB_ENCODING_UTF8;
    if (name == "utf-16le") return VKB_ENCODING_UTF16LE;
    if (name == "utf-16be") return VKB_ENCODING_UTF16BE;
    if (name == "ansi") return VKB_ENCODING_ANSI;
    return std::nullopt;
}

// The source's extension is kept, "a.jpg" becoming "a.jpg.csv", so a.jpg and a.tif get separate
// reports. CsvStdout finds the written file by this name, so the request and the reader must both
// take it from here.
std::string CsvReportName(const ReportFacts& facts) {
    return facts.fileName + ".csv";
}
std::string HtmlReportName(const ReportFacts& facts) {
    return facts.fileName + ".htm";
}
std::string OfficeReportName(const ReportFacts& facts) {
    return facts.fileName + ".office.htm";
}

// Values go in as plain text, without the HTML escaping the pages need.
bool FillCsvRequest(const ReportFacts& facts, const std::string& outputFolder, CsvReportRequest& request) {
    bool ok = Put(request.folder, outputFolder) && Put(request.fileName, CsvReportName(facts));
    for (size_t i = 0; i < kDirectoryNames.size(); ++i)
        ok = ok && Put(request.kindNames[i], kDirectoryNames[i].name);
    const std::pair<const char*, std::string> headers[] = {
        {"File Name", facts.fileName},
        {"Folder", facts.folder},
        {"Size", std::to_string(facts.size)},
        {"Modified", facts.modifiedUtc},
        {"Camera", Camera(facts)},
        {"Captured", facts.captured},
        {"Generator", kTool},
    };
    // The count doubles as the index of the next slot and ends at 7, one for each row above.
    request.headerCount = 0;
    for (const auto& [label, value] : headers) {
        ok = ok && Put(request.headerLabels[request.headerCount], label) &&
             Put(request.headerValues[request.headerCount], value);
        ++request.headerCount;
    }
    return ok;
}

bool FillHtmlRequest(const ReportFacts& facts, const std::string& outputFolder, bool japanese,
                     HtmlReportRequest& request) {
    return FillCommon(facts, outputFolder, HtmlReportName(facts), japanese, request);
}

bool FillOfficeRequest(const ReportFacts& facts, const std::string& outputFolder, bool japanese,
                       OfficeReportRequest& request) {
    // The Office request contains a whole HTML request, which is filled first; the document and
    // custom properties are added beside it.
    bool ok = FillCommon(facts, outputFolder, OfficeReportName(facts), japanese, request.html);
    const std::pair<const char*, std::string> documentProperties[] = {{"Title", EscapeHtml(facts.fileName)},
                                                                      {"Subject", "Exif metadata"},
                                                                      {"LastSaved", facts.modifiedUtc}};
    request.documentPropertyCount = 0;
    for (const auto& [name, value] : documentProperties) {
        ok = ok && Put(request.documentPropertyNames[request.documentPropertyCount], name) &&
             Put(request.documentPropertyValues[request.documentPropertyCount], value);
        ++request.documentPropertyCount;
    }
    struct Custom {
        const char* name;
        const char* type;
        std::string value;
    };
    std::vector<Custom> custom = {{"SourceFile", "string", EscapeHtml(facts.path)},
                                  {"SourceSize", "float", std::to_string(facts.size)},
                                  {"SourceModified", "dateTime.tz", facts.modifiedUtc}};
    // Added only when a camera is known, so the custom properties number 3 or 4.
    if (!Camera(facts).empty()) custom.push_back({"Camera", "string", EscapeHtml(Camera(facts))});
    request.customPropertyCount = 0;
    for (const Custom& c : custom) {
        const int32_t i = request.customPropertyCount++;
        ok = ok && Put(request.customPropertyNames[i], c.name) &&
             Put(request.customPropertyTypes[i], c.type) && Put(request.customPropertyValues[i], c.value);
    }
    return ok;
}

ReportOutcome WriteCsvReport(const ReportFacts& facts, const std::string& outputFolder,
                             uint32_t encodingParameter, LibraryContext context) {
    auto request = Zeroed<CsvReportRequest>();
    if (!FillCsvRequest(facts, outputFolder, *request)) return TooLong();
    // The library stages the report beside its target.
    const StagingFolder staging(outputFolder);
    // The message stays empty: only the code comes back, and the caller finds words for it, as
    // CsvStdout does with ResultMessage.
    return {context.Begin(VKB_CMD_WRITE_REPORT | VKB_STYLE_CSV | VKB_ENCODING_PARAMETER(encodingParameter),
                          request.get()),
            {}};
}

ReportOutcome WriteHtmlReport(const ReportFacts& facts, const std::string& outputFolder,
                              uint32_t encodingParameter, bool japanese, LibraryContext context) {
    // Loaded before anything else, so that a failure returns with no folder object made and no
    // thumbnail fetched.
    if (const ReportOutcome loaded = LoadForm(vkbclient::kHtmlForm, japanese, context); loaded.code != 0)
        return loaded;
    // The library stages the page beside its target, after its thumbnail's
    // copy in the companion folder; the thumbnail is staged in $TMPDIR
    // until then. Both held for as long as the thumbnail.
    const StagingFolder staging(outputFolder);
    const CompanionFolder companion(outputFolder + "/" + HtmlReportName(facts));
    auto request = Zeroed<HtmlReportRequest>();
    ReportThumbnail thumbnail;
    // What Fetch returns does not stop the page; it travels in the outcome beside the library's
    // code.
    std::string withoutThumbnail = thumbnail.Fetch(context);
    if (!FillHtmlRequest(facts, outputFolder, japanese, *request) || !PutThumbnail(thumbnail, *request))
        return TooLong();
    // The library writes while this return value is being built, so the thumbnail and both folder
    // objects still exist. They are destroyed afterwards in reverse order of declaration, the
    // thumbnail first.
    return {context.Begin(VKB_CMD_WRITE_REPORT | VKB_STYLE_HTML | VKB_ENCODING_PARAMETER(encodingParameter),
                          request.get()),
            {},
            std::move(withoutThumbnail),
            thumbnail.note()};
}

// Follows the steps of WriteHtmlReport with the Office form and request. The companion folder is
// made from the ".office.htm" name, so it is kept apart from that of an HTML report on the same
// photograph.
ReportOutcome WriteOfficeReport(const ReportFacts& facts, const std::string& outputFolder,
                                uint32_t encodingParameter, bool japanese, LibraryContext context) {
    if (const ReportOutcome loaded = LoadForm(vkbclient::kOfficeForm, japanese, context); loaded.code != 0)
        return loaded;
    const StagingFolder staging(outputFolder);
    const CompanionFolder companion(outputFolder + "/" + OfficeReportName(facts));
    auto request = Zeroed<OfficeReportRequest>();
    ReportThumbnail thumbnail;
    std::string withoutThumbnail = thumbnail.Fetch(context);
    // The thumbnail goes into the nested html part, the type PutThumbnail takes. It is placed
    // after the rest has been filled, and a text too long in either ends the report here.
    if (!FillOfficeRequest(facts, outputFolder, japanese, *request) ||
        !PutThumbnail(thumbnail, request->html))
        return TooLong();
    return {context.Begin(VKB_CMD_WRITE_REPORT | VKB_STYLE_OFFICE | VKB_ENCODING_PARAMETER(encodingParameter),
                          request.get()),
            {},
            std::move(withoutThumbnail),
            thumbnail.note()};
}

}  // namespace korbu

// The report writers through the C interface: a small TIFF whose entries
// carry any value bytes is opened with the English module loaded, then
// written as a CSV, HTML or office HTML report (the page template of its
// form installed first) with a request whose every text comes from the
// input: names and values with quotes, '<', '&', '%', '#', NUL and bytes
// that are not UTF-8, fields without a terminator, thumbnail names with '/'
// and "..", counts of any value. The reports go into a folder of this
// process's own, emptied after every input and removed at exit.
//
// Input: style, encoding, entries, then the request's fields in a fixed
// order (see TakeEntries and the Fill functions); where the input ends, the
// rest is zero.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "common/html_form_request.h"
#include "fuzz_support.h"
#include "tiff_image.h"
#include "vkbcore.h"

namespace {

namespace fs = std::filesystem;
using vkb_fuzz::InputReader;

// The process's folder: fixtures/ holds what a request may name as its
// thumbnail source, out/ receives the reports and is emptied per input.
struct Scratch {
    fs::path root;
    fs::path fixtures;
    fs::path out;
};
Scratch scratch;

void RemoveScratch() {
    std::error_code ignored;
    if (!scratch.root.empty()) fs::remove_all(scratch.root, ignored);
}

void MakeScratch() {
    const char* tmp = std::getenv("TMPDIR");
    // A memory file system where there is one: every input writes a report.
    const std::string base =
        tmp != nullptr && *tmp != '\0' ? tmp : (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    std::string name = base + "/vkb_report_fuzz.XXXXXX";
    if (mkdtemp(name.data()) == nullptr) __builtin_trap();
    scratch.root = name;
    scratch.fixtures = scratch.root / "fixtures";
    scratch.out = scratch.root / "out";
    fs::create_directory(scratch.fixtures);
    fs::create_directory(scratch.out);
    std::ofstream(scratch.fixtures / "thumbnail.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF\xD9", 4);
    fs::create_directory(scratch.fixtures / "folder");
    if (mkfifo((scratch.fixtures / "fifo").c_str(), 0600) != 0) __builtin_trap();
    std::atexit(RemoveScratch);
}

// The thumbnail sources a request may name: none, an image, a missing file,
// a folder, a FIFO without a writer. Never anything outside the scratch
// folder: the copy reads its source to the end.
std::string ThumbnailSource(uint8_t choice) {
    switch (choice % 5) {
        case 1:
            return (scratch.fixtures / "thumbnail.jpg").string();
        case 2:
            return (scratch.fixtures / "missing.jpg").string();
        case 3:
            return (scratch.fixtures / "folder").string();
        case 4:
            return (scratch.fixtures / "fifo").string();
        default:
            return {};
    }
}

// A text field from the input: a length byte, then that many bytes and a
// NUL; the length 255 fills the whole field with no NUL at all.
template <size_t N>
void FillField(char (&field)[N], InputReader& in) {
    const uint8_t length = in.Byte();
    if (length == 0xFF) {
        const std::string_view bytes = in.Bytes(N);
        std::memset(field, 'x', N);
        std::memcpy(field, bytes.data(), bytes.size());
        for (char& c : field)
            if (c == '\0') c = 'x';
        return;
    }
    const std::string_view bytes = in.Bytes(std::min<size_t>(length, N - 1));
    std::memcpy(field, bytes.data(), bytes.size());
    field[bytes.size()] = '\0';
}

template <size_t N>
void SetField(char (&field)[N], const std::string& text) {
    if (text.size() >= N) __builtin_trap();
    std::memcpy(field, text.c_str(), text.size() + 1);
}

template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

template <size_t Rows, size_t N>
void FillFields(char (&fields)[Rows][N], InputReader& in) {
    for (auto& field : fields) FillField(field, in);
}

int32_t TakeInt(InputReader& in) {
    return static_cast<int32_t>(in.U32());
}

// Up to 16 entries, each: directory, tag, type, value length (up to 2 KiB)
// and the value's bytes; the count is what the bytes hold of the type. An
// entry with a pointer tag is left out: the walk would read its value as
// the offset of a directory and find entries claiming values of any size,
// whose texts of up to 64 KiB are open_fuzz's matter, not the writers'.
std::string TakeEntries(InputReader& in) {
    static constexpr uint8_t kTypeSizes[] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    vkb_fuzz::TiffImage image;
    const int entries = in.Byte() % 17;
    for (int i = 0; i < entries; ++i) {
        const auto directory = static_cast<vkb_fuzz::TiffDirectory>(in.Byte() % vkb_fuzz::kDirectoryCount);
        const uint16_t tag = in.U16();
        const uint16_t type = in.Byte() % 13;
        const std::string_view value = in.Bytes(in.U16() % 2049);
        const uint32_t count = std::max<uint32_t>(1, static_cast<uint32_t>(value.size() / kTypeSizes[type]));
        if (tag == 0x8769 || tag == 0x8825 || tag == 0xA005) continue;
        image.Add(directory, tag, type, count, value);
    }
    return image.Build();
}

void FillCsv(CsvReportRequest& r, InputReader& in) {
    FillField(r.fileName, in);
    FillFields(r.kindNames, in);
    r.headerCount = TakeInt(in);
    for (int i = 0; i < 16; ++i) {
        FillField(r.headerLabels[i], in);
        FillField(r.headerValues[i], in);
    }
}

void FillHtml(HtmlReportRequest& r, InputReader& in) {
    FillField(r.fileName, in);
    SetField(r.thumbnailSource, ThumbnailSource(in.Byte()));
    FillField(r.thumbnailName, in);
    r.layoutCount = TakeInt(in);
    for (int32_t& code : r.layout) code = static_cast<int8_t>(in.Byte());
    r.thumbnailWidth = TakeInt(in);
    r.thumbnailHeight = TakeInt(in);
    FillFields(r.kindNames, in);
    FillField(r.title, in);
    FillField(r.header1, in);
    FillField(r.header2, in);
    FillFields(r.columnHeadings, in);
    FillField(r.footer, in);
    r.propertyCount = TakeInt(in);
    for (int i = 0; i < 24; ++i) {
        FillField(r.propertyNames[i], in);
        FillField(r.propertyValues[i], in);
    }
    FillFields(r.upperLines, in);
    FillFields(r.lowerLines, in);
}

void FillOffice(OfficeReportRequest& r, InputReader& in) {
    FillHtml(r.html, in);
    r.documentPropertyCount = TakeInt(in);
    r.customPropertyCount = TakeInt(in);
    for (int i = 0; i < 24; ++i) {
        FillField(r.documentPropertyNames[i], in);
        FillField(r.documentPropertyValues[i], in);
        FillField(r.customPropertyNames[i], in);
        FillField(r.customPropertyTypes[i], in);
        FillField(r.customPropertyValues[i], in);
    }
}

// Whether `path`, taken as it stands, names something inside out/. The
// names come from the input and may climb with "..": a report or copy that
// would land outside the scratch folder is not written at all.
bool InsideOut(const std::string& path) {
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(scratch.out);
    return !relative.empty() && *relative.begin() != "..";
}

// The companion folder's name as the writers make it: the file name up to
// its last '.', then ".files".
std::string CompanionName(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? std::string_view() : fileName.substr(0, dot)) +
           ".files";
}

bool StaysInScratch(std::string_view fileName, const HtmlReportRequest* html) {
    const std::string out = scratch.out.string() + "/";
    if (!InsideOut(out + std::string(fileName))) return false;
    if (html == nullptr || FieldText(html->thumbnailSource).empty() || FieldText(html->thumbnailName).empty())
        return true;
    const std::string companion = out + CompanionName(fileName);
    return InsideOut(companion) && InsideOut(companion + "/" + std::string(FieldText(html->thumbnailName)));
}

// No report may leave a file behind under its temporary name, which is
// ".vkb-<process>-...tmp" beside the file being written. A name the request
// itself gives may look like one.
bool LeftoverTemporaryFile(std::string_view fileName, const HtmlReportRequest* html) {
    const std::string prefix = ".vkb-" + std::to_string(getpid()) + "-";
    const auto requested = [&](const std::string& name) {
        if (fs::path(std::string(fileName)).filename() == name) return true;
        return html != nullptr && fs::path(std::string(FieldText(html->thumbnailName))).filename() == name;
    };
    std::error_code error;
    for (fs::recursive_directory_iterator it(scratch.out, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".tmp") && !requested(name)) return true;
    }
    return false;
}

// Every CSV field is quoted and a quote inside one doubled, so a CSV report
// in a byte encoding of UTF-8 holds an even number of quotes.
bool QuotesBalance(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    size_t quotes = 0;
    for (char c; file.get(c);) quotes += c == '"';
    return quotes % 2 == 0;
}

void EmptyOut() {
    std::error_code error;
    fs::remove_all(scratch.out, error);
    if (error || !fs::create_directory(scratch.out, error)) __builtin_trap();
}

// The results WriteReport may give; -1 only for an empty store.
bool IsResultOf(int32_t result, uint32_t style, bool stored, bool definedEncoding) {
    switch (result) {
        case VKB_E_FAILED:
            // Nothing to report, or an encoding the writers do not know.
            return !stored || !definedEncoding;
        case VKB_OK:
        case VKB_E_REPORT_FILE:
            return true;
        case VKB_E_COMPANION:
        case VKB_E_TEMPLATE_FORM:
        case VKB_E_LAYOUT:
            return style != VKB_STYLE_CSV;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const InitializeRequest request{u"vkb4enu.dll"};
    if (vkbInitialize(&request) != 0) __builtin_trap();
    MakeScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto office = std::make_unique<OfficeReportRequest>();
    static const auto csv = std::make_unique<CsvReportRequest>();
    InputReader in(data, size);
    const uint8_t control = in.Byte();
    static constexpr uint32_t kStyles[] = {VKB_STYLE_CSV, VKB_STYLE_HTML, VKB_STYLE_OFFICE};
    const uint32_t style = kStyles[control % 3];
    // Now and then the other form's template, which the writer must refuse.
    const bool otherForm = (control & 0x70) == 0x70;
    const uint32_t encoding = in.U16() & 0xFFF;

    const std::string image = TakeEntries(in);
    const char16_t* path = vkb_fuzz::ServeAsFile(image);
    if (path == nullptr) return 0;
    const int32_t entries = vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(path));

    void* request = nullptr;
    std::string_view fileName;
    const HtmlReportRequest* html = nullptr;
    if (style == VKB_STYLE_CSV) {
        std::memset(csv.get(), 0, sizeof *csv);
        SetField(csv->folder, scratch.out.string());
        FillCsv(*csv, in);
        request = csv.get();
        fileName = FieldText(csv->fileName);
    } else {
        std::memset(office.get(), 0, sizeof *office);
        SetField(office->html.folder, scratch.out.string());
        if (style == VKB_STYLE_HTML) {
            FillHtml(office->html, in);
        } else {
            FillOffice(*office, in);
        }
        request = office.get();
        html = &office->html;
        fileName = FieldText(html->fileName);
        const bool wantsOffice = (style == VKB_STYLE_OFFICE) != otherForm;
        HtmlFormRequest form = vkbclient::MakeHtmlFormRequest(
            false, wantsOffice ? vkbclient::kOfficeForm : vkbclient::kHtmlForm);
        if (vkbBegin(VKB_CMD_LOAD_HTML_TEMPLATE, &form) != 0) __builtin_trap();
    }

    if (StaysInScratch(fileName, html)) {
        const int32_t result =
            vkbBegin(VKB_CMD_WRITE_REPORT | style | VKB_ENCODING_PARAMETER(encoding), request);
        const uint32_t code = encoding & 0xFF;
        const bool definedEncoding = code <= VKB_ENCODING_UTF16LE || code == VKB_ENCODING_HEX;
        if (!IsResultOf(result, style, entries > 0, definedEncoding)) __builtin_trap();
        // An undefined encoding is refused before any file is touched.
        if (!definedEncoding && result == VKB_OK) __builtin_trap();
        struct stat report;
        const std::string reportPath = scratch.out.string() + "/" + std::string(fileName);
        if (result == VKB_OK && (stat(reportPath.c_str(), &report) != 0 || !S_ISREG(report.st_mode)))
            __builtin_trap();
        const bool utf8 = (encoding & 0xFF) == VKB_ENCODING_ANSI || (encoding & 0xFF) == VKB_ENCODING_UTF8;
        if (result == VKB_OK && style == VKB_STYLE_CSV && utf8 && !QuotesBalance(reportPath))
            __builtin_trap();
        if (LeftoverTemporaryFile(fileName, html)) __builtin_trap();
        EmptyOut();
    }
    vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr);
    return 0;
}

// The report writers through the C interface: a small TIFF whose entries
// carry any value bytes is opened with the English module loaded, then
// written as a CSV, HTML or office HTML report (the page template of its
// form installed first) with a request whose every text comes from the
// input: names and values with quotes, '<', '&', '%', '#', NUL and bytes
// that are not UTF-8, fields without a terminator, thumbnail names with '/'
// and "..", counts of any value. The reports go into a folder of this
// process's own, emptied after every input and removed at exit.
//
// Input: style, encoding, entries (TakeEntries), then the request's fields
// (report_request.h); where the input ends, the rest is zero.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "common/html_form_request.h"
#include "fuzz_support.h"
#include "report_request.h"
#include "scratch_folder.h"
#include "tiff_image.h"
#include "vkbcore.h"

namespace {

namespace fs = std::filesystem;
using vkb_fuzz::FieldText;
using vkb_fuzz::InputReader;

// The process's scratch folder: fixtures/ holds what a request may name as
// its thumbnail source, out/ receives the reports and is emptied per input.
struct Scratch {
    fs::path fixtures;
    fs::path out;
    // None, an image, a missing file, a folder, a FIFO without a writer;
    // never anything outside the folder, since the copy reads to the end.
    std::array<std::string, 5> thumbnailSources;
};
Scratch scratch;

void MakeScratch() {
    const fs::path root = vkb_fuzz::MakeScratchFolder("vkb_report_fuzz");
    scratch.fixtures = root / "fixtures";
    scratch.out = root / "out";
    fs::create_directory(scratch.fixtures);
    fs::create_directory(scratch.out);
    std::ofstream(scratch.fixtures / "thumbnail.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF\xD9", 4);
    fs::create_directory(scratch.fixtures / "folder");
    if (mkfifo((scratch.fixtures / "fifo").c_str(), 0600) != 0) __builtin_trap();
    scratch.thumbnailSources = {"", (scratch.fixtures / "thumbnail.jpg").string(),
                                (scratch.fixtures / "missing.jpg").string(),
                                (scratch.fixtures / "folder").string(), (scratch.fixtures / "fifo").string()};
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

// The companion folder's name as the writers make it: the file name up to
// its last '.', then ".files".
std::string CompanionName(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? std::string_view() : fileName.substr(0, dot)) +
           ".files";
}

// Whether the report, and the companion folder and thumbnail copy of an
// HTML report, would all land inside out/.
bool StaysInScratch(std::string_view fileName, const HtmlReportRequest* html) {
    const std::string out = scratch.out.string() + "/";
    if (!vkb_fuzz::LiesInside(scratch.out, out + std::string(fileName))) return false;
    if (html == nullptr || FieldText(html->thumbnailSource).empty() || FieldText(html->thumbnailName).empty())
        return true;
    const std::string companion = out + CompanionName(fileName);
    return vkb_fuzz::LiesInside(scratch.out, companion) &&
           vkb_fuzz::LiesInside(scratch.out, companion + "/" + std::string(FieldText(html->thumbnailName)));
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

// The results WriteReport may give; -1 only for an empty store or an
// encoding the writers do not know.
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
        vkb_fuzz::FillCsv(*csv, scratch.out.string(), in);
        request = csv.get();
        fileName = FieldText(csv->fileName);
    } else {
        std::memset(office.get(), 0, sizeof *office);
        if (style == VKB_STYLE_HTML) {
            vkb_fuzz::FillHtml(office->html, scratch.out.string(), scratch.thumbnailSources, in);
        } else {
            vkb_fuzz::FillOffice(*office, scratch.out.string(), scratch.thumbnailSources, in);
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
        vkb_fuzz::EmptyFolder(scratch.out);
    }
    vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr);
    return 0;
}

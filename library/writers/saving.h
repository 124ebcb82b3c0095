#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "exif/entry.h"
#include "exif/entry_store.h"
#include "platform/language_module.h"
#include "vkbcore.h"
#include "writers/companion_folder.h"
#include "writers/page_template.h"
#include "writers/text_file.h"

namespace vkb {

// The report writer: the installed page template, the report texts being
// assembled, and the text file they are saved through.
class CSaving {
public:
    static constexpr int kPageParts = 25;

    // Command 6: installs the HTML_FORM template of `module` (null while none
    // is loaded) that the HtmlFormRequest names. 0, -1, -104, -402, -403,
    // -404 or -406; on failure the template installed before stays in force.
    [[gnu::noinline]] int32_t LoadHtmlTemplate(const LanguageModule* module, const void* request);

    // Command 7: a report of every entry of `store` in the style of bits 8-15
    // of `options` (0 CSV, 1 HTML, 2 office HTML), whose request record it
    // reads, written in the 12-bit `encodingParameter`. -1 for a null
    // request, an empty store, another style or an encoding without bytes
    // (then no file is touched); otherwise as the style's writer below
    // answers.
    [[gnu::noinline]] int32_t WriteReport(const EntryStore& store, uint32_t options,
                                          uint32_t encodingParameter, const void* request);

    // Installs a template whose segments lie back to back in `buffer` with
    // the given sizes. 0; -403 for a negative size or sizes that do not add
    // up to `length`; -402 when a segment does not end in a zero byte; -406
    // when its placeholders do not match. Nothing changes on failure.
    int32_t InstallTemplate(std::unique_ptr<char[]> buffer, size_t length, const TemplateSizes& sizes);

    // The CSV report: add = 0 starts a new one, otherwise the line of one
    // entry is appended with the request's kind text.
    void AddCsvRow(const Entry* entry, const CsvReportRequest& request, int add);
    int32_t WriteCsvReport(const CsvReportRequest& request, uint32_t encodingParameter);

    // The HTML reports: add = 0 starts a new one, otherwise the row of one
    // entry is appended. Does nothing while no template is installed.
    void AddHtmlRow(const Entry* entry, const char (&kindNames)[5][128], int add);
    // The page parts in the order of the request's layout codes, with the
    // thumbnail copied into the companion folder and its link escaped. 0,
    // -400 (a thumbnail name with '/' or "..", a source that is not a
    // regular file, a failed folder or copy), -404 or -405.
    int32_t BuildPageParts(const HtmlReportRequest& request);
    // 0, -400, -401, -402, -404 or -405. A page that cannot be written
    // (-401) takes back the companion folder its attempt made.
    int32_t WriteHtmlReport(const HtmlReportRequest& request, uint32_t encodingParameter);
    int32_t WriteOfficeReport(const OfficeReportRequest& request, uint32_t encodingParameter);

    // Saves output_ as `folder`/`fileName` in the encoding asked for. 0, or
    // -401 when the file cannot be created or written whole.
    int32_t SaveReportText(std::string_view folder, std::string_view fileName, uint32_t encodingParameter);

    bool templateLoaded() const { return templateLoaded_; }
    const PageTemplate& pageTemplate() const { return template_; }
    const std::string& rows() const { return rows_; }
    const std::string& output() const { return output_; }
    const std::array<std::string, kPageParts>& parts() const { return parts_; }

protected:
    std::string output_;  // the finished report text

private:
    // The property block: slot 7 once per property.
    std::string PropertyBlock(const HtmlReportRequest& request) const;
    // Saves output_ as the request's page; a page that fails takes back the
    // thumbnail placing of its BuildPageParts.
    int32_t SavePage(const HtmlReportRequest& request, uint32_t encodingParameter);

    CTextFile textFile_;
    PageTemplate template_;
    bool templateLoaded_ = false;
    std::string rows_;  // the entry lines or rows collected so far
    std::array<std::string, kPageParts> parts_;
    std::optional<PlacedThumbnail> placedThumbnail_;  // by the last BuildPageParts
};

}  // namespace vkb

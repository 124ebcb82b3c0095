#pragma once

// Report writing for korbu: fills the library's three report requests with
// the facts of the file it has open and has the library write them.

#include <cstdint>
#include <optional>
#include <string>

#include "file/library_context.h"
#include "vkbcore.h"

namespace korbu {

// What the reports say about the source file.
struct ReportFacts {
    std::string path;      // as given on the command line
    std::string fileName;  // its last component
    std::string folder;    // the folder it lies in
    uint64_t size = 0;
    std::string modifiedUtc;  // "%Y-%m-%dT%H:%M:%SZ"
    std::string make;         // camera make and model, when the file names them
    std::string model;
    std::string captured;  // DateTimeOriginal, else DateTime, as "2008-05-30 15:56:01"
};

// Facts of `path`, whose entries `context` has just opened (the make,
// model and capture date come from them). nullopt when the file cannot be
// examined.
std::optional<ReportFacts> CollectReportFacts(const std::string& path, LibraryContext context = {});

// The last component of `path`, which the reports' names start with.
std::string SourceFileName(const std::string& path);

// The encoding parameter for an --encoding name: "utf-8" (no mark),
// "utf-8-bom", "utf-16le", "utf-16be" (each with its mark), "ansi".
std::optional<uint32_t> EncodingParameter(const std::string& name);

// Encodings korbu uses when none is named: the CSV file with a mark (so that
// spreadsheets read it as UTF-8), the pages without one (they declare their
// charset and some tools refuse a mark).
inline constexpr uint32_t kCsvEncoding = VKB_ENCODING_UTF8;
inline constexpr uint32_t kHtmlEncoding = VKB_ENCODING_UTF8 | VKB_ENCODING_NO_BOM;

// The result of one report: the library's code, and a message when korbu
// itself refused (a path too long for the request's fields). A page written
// without the thumbnail it should show says why in `withoutThumbnail`; one
// that links its thumbnail as TIFF says why in `note`.
struct ReportOutcome {
    int32_t code = 0;
    std::string message;
    std::string withoutThumbnail;
    std::string note;
};

// Names of the files written into the output folder.
std::string CsvReportName(const ReportFacts& facts);     // <file>.csv
std::string HtmlReportName(const ReportFacts& facts);    // <file>.htm
std::string OfficeReportName(const ReportFacts& facts);  // <file>.office.htm

// The request records, filled; false when a text does not fit its field.
// The pages' column headings are Japanese when `japanese`.
bool FillCsvRequest(const ReportFacts& facts, const std::string& outputFolder, CsvReportRequest& request);
bool FillHtmlRequest(const ReportFacts& facts, const std::string& outputFolder, bool japanese,
                     HtmlReportRequest& request);
bool FillOfficeRequest(const ReportFacts& facts, const std::string& outputFolder, bool japanese,
                       OfficeReportRequest& request);

// Write one report of the file `context` has open into `outputFolder`. The HTML reports
// load their template first; `japanese` tells which module is loaded, as the
// two modules' templates differ in size.
ReportOutcome WriteCsvReport(const ReportFacts& facts, const std::string& outputFolder,
                             uint32_t encodingParameter, LibraryContext context = {});
ReportOutcome WriteHtmlReport(const ReportFacts& facts, const std::string& outputFolder,
                              uint32_t encodingParameter, bool japanese, LibraryContext context = {});
ReportOutcome WriteOfficeReport(const ReportFacts& facts, const std::string& outputFolder,
                                uint32_t encodingParameter, bool japanese, LibraryContext context = {});

}  // namespace korbu

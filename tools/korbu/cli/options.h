#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "listings/table_output.h"
#include "listings/tag_selection.h"

namespace korbu {

enum class Language { kEnglish, kJapanese };

// What goes to standard output: one of these, never two.
enum class Listing {
    kText,   // the aligned table of names and value texts (the default)
    kRaw,    // --raw: every entry as stored
    kJson,   // --json: one JSON object per file
    kCsv,    // --csv -: every file's CSV report
    kTable,  // --table: one row per file
    kNone,   // only files are written (--thumbnail, --csv DIR, --html, --office)
};

struct Options {
    bool help = false;
    bool version = false;          // --version
    bool raw = false;              // list entries as stored instead of as text
    bool full = false;             // --full: the table shows every value whole, on one line
    bool noUnits = false;          // open with the NoUnits option
    bool sidecar = false;          // --sidecar: read the XMP sidecar beside each file
    bool json = false;             // JSON Lines on standard output
    bool recursive = false;        // -r: read the photos inside folders
    bool quiet = false;            // no progress, no summary, no notes
    std::optional<unsigned> jobs;  // -j N: files read at once; one per core when not given
    Language language = Language::kEnglish;
    std::optional<std::string> thumbnail;    // --thumbnail PATH
    std::optional<std::string> csv;          // --csv DIR, or "-" for standard output
    std::optional<std::string> html;         // --html DIR
    std::optional<std::string> office;       // --office DIR
    std::optional<uint32_t> encoding;        // --encoding NAME, as the encoding parameter
    std::optional<TableLayout> table;        // --table, --table=csv, --bom
    bool numbers = false;                    // -n: the table's cells as numbers
    TagSelection tags;                       // -t NAME...: what is listed
    std::vector<std::string> files;          // files and folders to read
    std::vector<std::string> checksumFiles;  // --checksum
    std::vector<std::string> versionFiles;   // --file-version

    bool CsvToStdout() const { return csv && *csv == "-"; }
    bool WritesReports() const { return csv || html || office; }
    Listing StdoutListing() const;
    // Names and value texts come from the language module; only a raw
    // listing without reports does without it, unless tags are selected
    // (the directory of an entry comes with its text).
    bool NeedsModule() const { return !raw || json || table || !tags.Empty() || WritesReports(); }
    // The number of files read at once: -j, else one per core of UsableCores.
    unsigned Jobs() const;
};

// The most jobs -j takes: far more threads than cores gain nothing, and
// each holds a library context and a window of records.
inline constexpr unsigned kMaxJobs = 256;

// The cores the calling thread may run on (as nproc counts them), or the
// online ones when that cannot be told.
unsigned UsableCores();

// The command line, or a message saying what is wrong with it.
struct ParsedOptions {
    std::optional<Options> options;
    std::string error;
};

ParsedOptions ParseOptions(int argc, char** argv);

// The module file of a language, by the bare name the library searches for.
const char* ModuleName(Language language);

extern const char* const kUsage;

}  // namespace korbu

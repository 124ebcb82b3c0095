#pragma once

// One run over many files: opens each file once and hands its entries to
// every output asked for. A file that fails is counted and reported; the
// run goes on.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "batch_console.h"
#include "batch_walk.h"
#include "csv_stdout.h"
#include "entry_reader.h"
#include "json_lines.h"
#include "options.h"
#include "output_places.h"
#include "summary.h"
#include "table_output.h"

namespace korbu {

// What reading one file needs of its own: the reader it opens the file
// through and the buffers it reuses from file to file.
struct FileWorkspace {
    EntryReader reader;
    std::vector<TextRow> text;
    std::vector<uint32_t> kinds;
    // Selections, JSON and tables need the entries side by side, with the
    // summary made of them.
    std::vector<RawRow> raw;
    Summary summary;
};

class BatchRun {
public:
    // `batch`: more than one file, or a folder (thumbnails are then named
    // per file, and notes of what was written are left out). `csvStdout` is
    // needed for --csv -.
    BatchRun(const Options& options, bool batch, BatchConsole& console, std::FILE* out,
             const ListingStyle& style, CsvStdout* csvStdout);
    // Writes the JSON lines still held.
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    void File(const FoundFile& file);
    void Skipped(const std::string& path);
    void Problem(const std::string& path, const std::string& message);

    const RunCounts& counts() const { return counts_; }

private:
    // Everything done for one file, through `work`.
    void Process(const FoundFile& file, FileWorkspace& work);
    // Opens the file; one whose thumbnail cannot be read is opened again
    // without it (`damagedThumbnail`), so that its entries are not lost.
    int32_t Open(const FoundFile& file, FileWorkspace& work, bool& damagedThumbnail);
    void Unread(const FoundFile& file, int32_t code);
    bool List(const FoundFile& file, int32_t opened, FileWorkspace& work);
    bool ListSelected(const FoundFile& file, int32_t opened, FileWorkspace& work);
    bool ListJson(const FoundFile& file, FileWorkspace& work);
    bool ListTableRow(const FoundFile& file, FileWorkspace& work);
    void WriteJsonLine(const JsonFile& file);
    void FlushJsonLines();
    bool Thumbnail(const FoundFile& file);
    bool Reports(const FoundFile& file);
    void Fail(const std::string& path, const std::string& message);

    const Options& options_;
    const Listing listing_;
    const bool batch_;
    BatchConsole& console_;
    std::FILE* out_;
    const ListingStyle style_;
    CsvStdout* csvStdout_;
    RunCounts counts_;
    bool listedOne_ = false;

    // Kept for the whole run, so that no file pays for them again.
    FileWorkspace workspace_;
    // JSON lines gather here and go out in blocks of kLineBlock bytes.
    LineBuffer lines_;
    std::optional<TableOutput> table_;
    std::optional<OutputPlaces> thumbnails_;
    std::optional<OutputPlaces> csvFiles_;
    std::optional<OutputPlaces> htmlFiles_;
    std::optional<OutputPlaces> officeFiles_;
};

}  // namespace korbu

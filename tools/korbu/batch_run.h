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

class BatchRun {
public:
    // `batch`: more than one file, or a folder (thumbnails are then named
    // per file, and notes of what was written are left out). `csvStdout` is
    // needed for --csv -.
    BatchRun(const Options& options, bool batch, BatchConsole& console, std::FILE* out,
             CsvStdout* csvStdout);
    // Writes the JSON lines still held.
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    void File(const FoundFile& file);
    void Skipped(const std::string& path);
    void Problem(const std::string& path, const std::string& message);

    const RunCounts& counts() const { return counts_; }

private:
    bool List(const FoundFile& file, int32_t opened);
    bool ListSelected(const FoundFile& file, int32_t opened);
    bool ListJson(const FoundFile& file);
    bool ListTableRow(const FoundFile& file);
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
    CsvStdout* csvStdout_;
    RunCounts counts_;
    bool listedOne_ = false;

    // Kept for the whole run, so that no file pays for them again.
    EntryReader reader_;
    std::vector<TextRow> text_;
    std::vector<RawRow> raw_;
    Summary summary_;
    // JSON lines gather here and go out in blocks of kLinesBlock bytes.
    static constexpr size_t kLinesBlock = 1 << 16;
    LineBuffer lines_;
    std::optional<TableOutput> table_;
    std::optional<OutputPlaces> thumbnails_;
    std::optional<OutputPlaces> csvFiles_;
    std::optional<OutputPlaces> htmlFiles_;
    std::optional<OutputPlaces> officeFiles_;
};

}  // namespace korbu

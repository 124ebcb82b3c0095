#pragma once

// One run over many files. Each file is read by a FileProcessor: on this
// thread, or, with more than one job, on worker threads with a library
// context each, whose records are written here in the order the files were
// found, so that the output is the same whatever the number of jobs. A file
// that fails is counted and reported; the run goes on.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "batch/batch_console.h"
#include "batch/batch_walk.h"
#include "batch/batch_workers.h"
#include "outputs/csv_stdout.h"
#include "batch/file_output.h"
#include "file/file_processor.h"
#include "batch/folder_listing.h"
#include "cli/options.h"
#include "batch/input_files.h"
#include "batch/output_places.h"
#include "listings/table_output.h"

namespace korbu {

class BatchRun {
public:
    // `batch`: more than one file, or a folder. `csvStdout` is needed for
    // --csv -. `jobs`: how many files are read at once; a batch of more
    // than one job reads them on that many worker threads. `context` is
    // the one the files read on this thread are read in.
    BatchRun(const Options& options, bool batch, BatchConsole& console, std::FILE* out,
             const ListingStyle& style, CsvStdout* csvStdout, unsigned jobs, LibraryContext context);
    // Stops the workers and writes the JSON lines still held (Finish writes
    // everything).
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    void File(const FoundFile& file);
    void Skipped(const std::string& path);
    void Problem(const std::string& path, const std::string& message);
    // Writes everything the workers still hold, in order.
    void Finish();

    const RunCounts& counts() const { return counts_; }
    // Where the walk's folder listings are read ahead by idle workers: null
    // when the files are read on this thread.
    FolderListingsAhead* ListingsAhead() { return listingsAhead_ ? &*listingsAhead_ : nullptr; }

private:
    class Worker;

    // Starts the workers at the first file of a batch of several jobs; on
    // this thread when not even one can be started.
    void StartWorkers();
    // A record of a worker, at its turn.
    void Write(FileRecord& record);

    const bool batch_;
    BatchConsole& console_;
    const unsigned jobs_;
    CsvStdout* csvStdout_;
    RunCounts counts_;
    std::optional<TableOutput> table_;
    std::optional<OutputPlaces> thumbnails_;
    std::optional<OutputPlaces> csvFiles_;
    std::optional<OutputPlaces> htmlFiles_;
    std::optional<OutputPlaces> officeFiles_;
    InputFiles inputs_;
    uint64_t walked_ = 0;  // the files read on this thread so far
    RunSettings settings_;
    ConsoleOutput output_;
    // The files read on this thread, through the default context.
    FileProcessor processor_;
    bool workersTried_ = false;
    // Before the workers, which read into it: they go first.
    std::optional<FolderListingsAhead> listingsAhead_;
    std::unique_ptr<BatchWorkers> workers_;
};

}  // namespace korbu

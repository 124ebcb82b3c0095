#pragma once

// Everything korbu does for one file of a run: opens it once and hands its
// entries to every output asked for, on one library context. A run on one
// thread has one processor; each worker thread has its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_console.h"
#include "batch/batch_walk.h"
#include "outputs/csv_stdout.h"
#include "file/entry_reader.h"
#include "batch/file_output.h"
#include "cli/options.h"
#include "batch/input_files.h"
#include "batch/output_places.h"
#include "listings/summary.h"
#include "listings/table_output.h"

namespace korbu {

// A name a file may claim below an output folder, and the places it is
// claimed in.
struct ExpectedName {
    OutputPlaces* places = nullptr;
    std::string name;
};

// What every file of a run is read with, the same for every processor.
struct RunSettings {
    const Options& options;
    Listing listing;
    // More than one file, or a folder: thumbnails are then named per file,
    // and notes of what was written are left out.
    bool batch;
    ListingStyle style;
    // The places of the files written below folders, shared by every
    // processor; null for the outputs not asked for.
    OutputPlaces* thumbnails = nullptr;
    OutputPlaces* csvFiles = nullptr;
    OutputPlaces* htmlFiles = nullptr;
    OutputPlaces* officeFiles = nullptr;
    // The files of the run, which no output may be written over; null when
    // no file is written.
    const InputFiles* inputs = nullptr;

    // The names `file` may claim: its thumbnail's, its CSV report's, its
    // HTML and office pages'; null places for those not asked for.
    std::array<ExpectedName, 4> NamesOf(const FoundFile& file) const;
    // Tells the places the names of the order-th file, before it is read,
    // when files are read side by side.
    void Expect(uint64_t order, const FoundFile& file) const;
};

// What reading one file needs of its own: the reader it opens the file
// through and the buffers it reuses from file to file.
struct FileWorkspace {
    explicit FileWorkspace(LibraryContext context) : reader(context) {}
    EntryReader reader;
    std::vector<TextRow> text;
    std::vector<uint32_t> kinds;
    // Selections need the entries side by side.
    std::vector<RawRow> raw;
};

class FileProcessor {
public:
    // Reads through `context`. `table` and `csvStdout`, needed for --table
    // and --csv -, are this processor's alone. `expected`: each file's
    // names were told to the places (RunSettings::Expect) before it is read.
    // `givesBack`: a worker's, whose file is read again on the calling
    // thread when memory runs out for it: the library's word that it ran
    // out of memory (VKB_E_NO_MEMORY, VKB_E_THUMBNAIL_MEMORY) is thrown as
    // std::bad_alloc rather than told as the file's failure.
    FileProcessor(const RunSettings& settings, LibraryContext context, TableOutput* table,
                  CsvStdout* csvStdout, bool expected, bool givesBack = false);

    // Everything done for `file`, the order-th of the run: its output to
    // `to`, its counts added to `counts`.
    void Process(uint64_t order, const FoundFile& file, FileOutput& to, RunCounts& counts);
    // As Process, for a file whose names were told to the places before it
    // was read, whatever this processor was made for: one a worker gave
    // back, read again on the calling thread. Out of memory (std::bad_alloc),
    // Process leaves the names expected of the file, which is to be read
    // again.
    void ProcessExpected(uint64_t order, const FoundFile& file, FileOutput& to, RunCounts& counts);

private:
    // The names a file was expected to claim and has not: given up when
    // the work on it ends, however it ends.
    class Unclaimed;

    void Read(uint64_t order, const FoundFile& file, FileOutput& to, RunCounts& counts, bool expected);
    void ReadClaiming(uint64_t order, const FoundFile& file, Unclaimed& unclaimed, FileOutput& to,
                      RunCounts& counts);
    int32_t Open(const FoundFile& file, FileOutput& to, bool& damagedThumbnail);
    void Unread(const FoundFile& file, int32_t code, FileOutput& to, RunCounts& counts);
    bool List(const FoundFile& file, int32_t opened, FileOutput& to);
    bool ListSelected(const FoundFile& file, int32_t opened, FileOutput& to);
    bool ListJson(const FoundFile& file, FileOutput& to);
    bool ListTableRow(const FoundFile& file, FileOutput& to);
    bool Thumbnail(uint64_t order, const FoundFile& file, Unclaimed& unclaimed, FileOutput& to,
                   RunCounts& counts);
    bool Reports(uint64_t order, const FoundFile& file, Unclaimed& unclaimed, FileOutput& to);
    // The record of `file`'s Open, as the library made it, valid until the
    // next; pathMembers_ then holds what names the file when the record
    // leaves its path to korbu.
    std::string_view Record(const FoundFile& file);
    // Why `target` may not be written for the order-th file: it is one of
    // the run's inputs. Empty when it may.
    std::string InputClash(uint64_t order, const std::string& target) const;
    // Throws std::bad_alloc when `code` says memory ran out and this
    // processor gives its files back then.
    void GiveBackIfOutOfMemory(int64_t code) const;

    const RunSettings& settings_;
    const Options& options_;
    const LibraryContext context_;
    TableOutput* table_;
    CsvStdout* csvStdout_;
    const bool expected_;
    const bool givesBack_;
    FileWorkspace work_;
    std::string pathMembers_;
    std::string unopened_;  // the record of a file korbu could not open itself
};

}  // namespace korbu

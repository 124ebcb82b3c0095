#pragma once

// What the work on one file had to tell, kept on a worker thread until the
// file's turn comes: its standard output and, at their places in it, its
// lines for standard error and the points where a listing or a report copy
// begins.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "batch/batch_console.h"
#include "batch/file_output.h"

namespace korbu {

struct FileRecord {
    enum class Mark : uint8_t { kListing, kReportCopy, kFailure, kWarning, kNote };
    struct Event {
        Mark mark;
        size_t at;  // the length of `out` when it happened
        std::string text;
    };

    std::string path;    // the file, as found
    bool isFile = true;  // false for a problem of the walk, which is no file read
    std::string out;
    std::vector<Event> events;
    RunCounts counts;  // this file's share of the run's counts
    // What stopped the work on the file, thrown again at its turn, as it
    // would have been thrown had the file been read there.
    std::exception_ptr error;

    // Empty again; the buffers keep their storage, unless a very large file
    // made them large.
    void Clear();
};

// A FileOutput into FileRecords, one after another: one per worker, made
// once. out() is a stream of its own whose bytes land in the record.
class RecordingOutput final : public FileOutput {
public:
    RecordingOutput();  // throws std::bad_alloc when no stream can be made
    ~RecordingOutput();
    RecordingOutput(const RecordingOutput&) = delete;
    RecordingOutput& operator=(const RecordingOutput&) = delete;

    // What follows goes into `record`, until Finish.
    void Start(FileRecord& record);
    // The record is whole. Throws std::bad_alloc when memory ran out for it.
    void Finish();
    // The work stopped half-way: what was written stays in the record, and
    // the next Start begins clean.
    void Abandon() noexcept;

    std::FILE* out() override { return stream_; }
    void StartListing() override { Mark(FileRecord::Mark::kListing, {}); }
    void StartReportCopy() override { Mark(FileRecord::Mark::kReportCopy, {}); }
    void Failure(const std::string& message) override { Mark(FileRecord::Mark::kFailure, message); }
    void Warning(const std::string& message) override { Mark(FileRecord::Mark::kWarning, message); }
    void Note(const std::string& message) override { Mark(FileRecord::Mark::kNote, message); }
    std::string& lines() override { return lines_; }
    void EndLine() override;

private:
    // The stream's writes, appended to the record.
    static ssize_t Append(void* cookie, const char* data, size_t size);
    void Mark(FileRecord::Mark mark, const std::string& text);
    void ThrowIfOutOfMemory();

    std::FILE* stream_ = nullptr;
    FileRecord* record_ = nullptr;
    std::string lines_;
    bool outOfMemory_ = false;
};

}  // namespace korbu

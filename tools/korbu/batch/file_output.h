#pragma once

// Where the work on one file sends what it has to tell: its part of standard
// output and its lines for standard error. A run on one thread sends them
// out at once (ConsoleOutput); a worker keeps them in a FileRecord, which
// the writer hands to ConsoleOutput::Replay in the order of the files, so
// that what comes out is the same either way.

#include <cstdio>
#include <string>

#include "batch/batch_console.h"

namespace korbu {

struct FileRecord;

class FileOutput {
public:
    // The file's part of standard output.
    virtual std::FILE* out() = 0;
    // A file's listing begins: a blank line parts it from the one before.
    virtual void StartListing() = 0;
    // A CSV report's copy begins: what goes to out() from here on is the
    // report, whose copy fails the file when standard output fails.
    virtual void StartReportCopy() = 0;
    // Lines for standard error, as BatchConsole takes them.
    virtual void Failure(const std::string& message) = 0;
    virtual void Warning(const std::string& message) = 0;
    virtual void Note(const std::string& message) = 0;
    // JSON lines are made in lines() (AppendJsonLine); EndLine after each.
    virtual std::string& lines() = 0;
    virtual void EndLine() = 0;

protected:
    ~FileOutput() = default;
};

// Straight to standard output (or the stream given) and the console. JSON
// lines gather and go out in blocks of kLineBlock bytes or more.
class ConsoleOutput final : public FileOutput {
public:
    ConsoleOutput(std::FILE* out, BatchConsole& console) : out_(out), console_(console) {}
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    std::FILE* out() override { return out_; }
    void StartListing() override;
    void StartReportCopy() override {}
    void Failure(const std::string& message) override { console_.Failure(message); }
    void Warning(const std::string& message) override { console_.Warning(message); }
    void Note(const std::string& message) override { console_.Note(message); }
    std::string& lines() override { return lines_; }
    void EndLine() override;

    // Writes the JSON lines still held.
    void FlushLines();

    // What a worker recorded of one file, sent out as if the file had been
    // read here. A report copy that standard output refuses is told as the
    // copy on this thread tells it: true then, and the file has failed.
    bool Replay(const FileRecord& record);

private:
    std::FILE* out_;
    BatchConsole& console_;
    bool listedOne_ = false;
    std::string lines_;
};

}  // namespace korbu

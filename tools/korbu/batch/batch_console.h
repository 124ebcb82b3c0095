#pragma once

// What a run tells on standard error besides its failures: progress while a
// long batch runs on a terminal, and one summary line at its end.

#include <chrono>
#include <cstdint>
#include <string>

namespace korbu {

struct RunCounts {
    uint64_t read = 0;     // files opened
    uint64_t failed = 0;   // files and folders with any failure
    uint64_t skipped = 0;  // files inside folders that were not read
    uint64_t entries = 0;
    uint64_t withoutThumbnail = 0;  // files read that have none, when thumbnails were asked for
    uint64_t withoutExif = 0;       // photos without Exif data: not read, not failed

    RunCounts& operator+=(const RunCounts& other) {
        read += other.read;
        failed += other.failed;
        skipped += other.skipped;
        entries += other.entries;
        withoutThumbnail += other.withoutThumbnail;
        withoutExif += other.withoutExif;
        return *this;
    }
};

// "korbu: 12 files read, 3 failed, 1 skipped, 416 entries, 0.04 s", with
// ", 2 without thumbnail" and ", 5 without Exif" when there were such.
std::string SummaryLine(const RunCounts& counts, double seconds);

class BatchConsole {
public:
    // `progress`: draw progress (standard error is a terminal and the run
    // is a batch). `quiet`: no notes, no progress.
    BatchConsole(bool progress, bool quiet);

    // A failure, always shown; a warning, always shown, after "warning: ";
    // a note, unless quiet. Each is one line, given without the "korbu: "
    // in front and without the newline; control characters in it (from a
    // file name) are shown, not sent.
    void Failure(const std::string& message);
    void Warning(const std::string& message);
    void Note(const std::string& message);

    // After each file: redraws the progress line at most a few times a
    // second, and only once the run has lasted a second.
    void Tick(const RunCounts& counts);

    // Clears the progress line and writes the summary line.
    void Summary(const RunCounts& counts);

    double Seconds() const;

private:
    void ClearProgress();
    void Line(const char* lead, const std::string& message);

    bool progress_;
    bool quiet_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point drawn_;
};

}  // namespace korbu

/*
 * Reports a batch run on stderr: messages, a progress line redrawn in place, and a closing
 * summary. Messages and the summary first erase any progress line on screen, which shown_ tracks.
 * Quiet mode drops notes, progress and the summary but still prints failures and warnings.
 */
#include "batch/batch_console.h"

#include <cstdio>

#include "listings/visible_text.h"

namespace korbu {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(200);

}  // namespace

// Zero gives "0 files" and one gives "1 file"; the two "without" parts appear only when their
// counts are above zero.
std::string SummaryLine(const RunCounts& counts, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    std::string line = "korbu: " + std::to_string(counts.read) + (counts.read == 1 ? " file" : " files") +
                       " read, " + std::to_string(counts.failed) + " failed, " +
                       std::to_string(counts.skipped) + " skipped, " + std::to_string(counts.entries) +
                       " entries, " + time;
    if (counts.withoutThumbnail > 0)
        line += ", " + std::to_string(counts.withoutThumbnail) + " without thumbnail";
    if (counts.withoutExif > 0) line += ", " + std::to_string(counts.withoutExif) + " without Exif";
    return line;
}

// Quiet overrides a request for progress, so Tick needs to test progress_ alone.
BatchConsole::BatchConsole(bool progress, bool quiet)
    : progress_(progress && !quiet), quiet_(quiet), start_(Clock::now()), drawn_(start_) {}

double BatchConsole::Seconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void BatchConsole::ClearProgress() {
    if (!shown_) return;
    // Returns to column one and erases to the line's end, so a shorter message leaves no progress
    // text behind it.
    std::fputs("\r\033[K", stderr);
    shown_ = false;
}

void BatchConsole::Line(const char* lead, const std::string& message) {
    ClearProgress();
    std::fprintf(stderr, "korbu: %s%s\n", lead, VisibleText(message).c_str());
}

void BatchConsole::Failure(const std::string& message) {
    Line("", message);
}

void BatchConsole::Warning(const std::string& message) {
    Line("warning: ", message);
}

void BatchConsole::Note(const std::string& message) {
    if (!quiet_) Line("", message);
}

void BatchConsole::Tick(const RunCounts& counts) {
    if (!progress_) return;
    const Clock::time_point now = Clock::now();
    // Both limits must have passed: after a draw at 1.00 s, a tick at 1.15 s returns and one at
    // 1.20 s draws.
    if (now - start_ < kQuietStart || now - drawn_ < kRedraw) return;
    drawn_ = now;
    std::fprintf(stderr, "\r\033[Kkorbu: %llu read, %llu failed, %llu entries ...",
                 static_cast<unsigned long long>(counts.read), static_cast<unsigned long long>(counts.failed),
                 static_cast<unsigned long long>(counts.entries));
    std::fflush(stderr);
    // No newline was written, so the next message must clear this line first.
    shown_ = true;
}

void BatchConsole::Summary(const RunCounts& counts) {
    ClearProgress();
    if (quiet_) return;
    std::fprintf(stderr, "%s\n", SummaryLine(counts, Seconds()).c_str());
}

}  // namespace korbu

#include "batch/file_output.h"

#include <cerrno>

#include "outputs/csv_stdout.h"
#include "batch/file_record.h"

namespace korbu {

void ConsoleOutput::StartListing() {
    if (listedOne_) std::fputc('\n', out_);
    listedOne_ = true;
}

namespace {

// JSON lines are held until they fill this much, then written at once.
constexpr size_t kLineBlock = 1 << 16;

// The room of the lines kept after a very long one went out.
constexpr size_t kKeptLineRoom = size_t{1} << 20;

}  // namespace

void ConsoleOutput::EndLine() {
    if (lines_.size() >= kLineBlock) FlushLines();
}

void ConsoleOutput::FlushLines() {
    if (lines_.empty()) return;
    // A block this large goes from the buffer to the file in one write,
    // without a copy through standard output's buffer.
    std::fwrite(lines_.data(), 1, lines_.size(), out_);
    if (lines_.capacity() > kKeptLineRoom)
        std::string().swap(lines_);
    else
        lines_.clear();
}

bool ConsoleOutput::Replay(const FileRecord& record) {
    FlushLines();
    size_t written = 0;
    bool copying = false, copyFailed = false;
    auto writeTo = [&](size_t end) {
        if (end == written) return;
        const size_t n = end - written;
        errno = 0;
        // Only a report copy heeds a refused write, as on one thread; the
        // run's end tells of the rest.
        if (std::fwrite(record.out.data() + written, 1, n, out_) != n && copying && !copyFailed) {
            copyFailed = true;
            Failure(record.path + ": " + CsvCopyFailure(errno));
        }
        written = end;
    };
    for (const FileRecord::Event& event : record.events) {
        writeTo(event.at);
        switch (event.mark) {
            case FileRecord::Mark::kListing:
                StartListing();
                break;
            case FileRecord::Mark::kReportCopy:
                copying = true;
                break;
            case FileRecord::Mark::kFailure:
                Failure(event.text);
                break;
            case FileRecord::Mark::kWarning:
                Warning(event.text);
                break;
            case FileRecord::Mark::kNote:
                Note(event.text);
                break;
        }
    }
    writeTo(record.out.size());
    return copyFailed;
}

}  // namespace korbu

#include "file_output.h"

#include <cerrno>

#include "csv_stdout.h"
#include "file_record.h"
#include "json_lines.h"

namespace korbu {

void ConsoleOutput::StartListing() {
    if (listedOne_) std::fputc('\n', out_);
    listedOne_ = true;
}

void ConsoleOutput::EndLine() {
    if (lines_.view().size() >= kLineBlock) FlushLines();
}

void ConsoleOutput::FlushLines() {
    if (lines_.view().empty()) return;
    // A block this large goes from the buffer to the file in one write,
    // without a copy through standard output's buffer.
    std::fwrite(lines_.view().data(), 1, lines_.view().size(), out_);
    lines_.Clear();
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

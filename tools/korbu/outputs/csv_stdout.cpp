/*
 * Has the library write a CSV report into a temporary folder, then copies its bytes to an open
 * stream and deletes it. Create makes the folder, Write reuses it for one report after another,
 * and the destructor removes it.
 */
#include "outputs/csv_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/interrupt_cleanup.h"
#include "file/result_message.h"

namespace korbu {

std::string CsvCopyFailure(int error) {
    return "the CSV report cannot be copied to standard output: " + std::string(std::strerror(error));
}

std::optional<CsvStdout> CsvStdout::Create(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    // Named by the process, so that an interrupt finds it (cli/interrupt_cleanup).
    std::string folder = TemporaryPrefix(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", "csv") + "XXXXXX";
    // mkdtemp replaces the X's in place, so afterwards folder holds the real name.
    if (::mkdtemp(folder.data()) == nullptr) {
        error =
            "cannot make a temporary folder for the CSV reports (" + folder + "): " + std::strerror(errno);
        return std::nullopt;
    }
    return CsvStdout(std::move(folder));
}

CsvStdout::~CsvStdout() {
    // The name is empty after a move, so one object alone removes the folder. rmdir takes only an
    // empty folder, which is why Write unlinks its report.
    if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool CsvStdout::Write(const ReportFacts& facts, uint32_t encodingParameter, std::FILE* out,
                      std::string& error, LibraryContext context, int32_t& code) {
    const ReportOutcome outcome = WriteCsvReport(facts, folder_, encodingParameter, context);
    code = outcome.code;
    const std::string path = folder_ + "/" + CsvReportName(facts);
    // Clears whatever the failed write left under this name; finding nothing there is fine, as the
    // result is ignored.
    if (outcome.code != 0) {
        ::unlink(path.c_str());
        error = "the CSV report cannot be written: " +
                (outcome.message.empty() ? ResultMessage(outcome.code) : outcome.message) + " (error " +
                std::to_string(outcome.code) + ")";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "the CSV report written to " + path + " cannot be read back: " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    bool copied = true;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            // A signal came before any byte was read, so the read is repeated.
            if (errno == EINTR) continue;
            copied = false;
            break;
        }
        if (std::fwrite(buffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            copied = false;
            break;
        }
    }
    // errno is read here because close and unlink below may change it.
    if (!copied) error = CsvCopyFailure(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return copied;
}

}  // namespace korbu

// korbu: the command-line front end of vkbcore.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "batch/batch_console.h"
#include "batch/batch_run.h"
#include "batch/batch_walk.h"
#include "outputs/csv_stdout.h"
#include "file/library_context.h"
#include "cli/options.h"
#include "cli/program_end.h"
#include "cli/queries.h"
#include "common/utf_text.h"
#include "common/version_stamp.h"
#include "vkbcore.h"

// korbu's own file and product version, for the library's version query.
VKB_CLIENT_VERSION_STAMP(4, 1600, 14032, 1);

namespace {

// The context the files of the main thread are read in, with the module of
// `language` loaded; null, and said why, when the module cannot be loaded.
std::unique_ptr<korbu::OwnContext> LoadModule(korbu::Language language) {
    const char* module = korbu::ModuleName(language);
    std::string error;
    int32_t r = VKB_E_NO_MEMORY;
    std::unique_ptr<korbu::OwnContext> context = korbu::OwnContext::Create(module, error, &r);
    if (context) return context;
    std::fprintf(stderr,
                 "korbu: %s: the language module cannot be loaded (error %d); it is looked for "
                 "next to the library, next to korbu and in the installed data folder\n",
                 module, r);
    return nullptr;
}

// The table's line width: the terminal's, when standard output is one.
korbu::ListingStyle StyleFor(const korbu::Options& options) {
    korbu::ListingStyle style;
    style.full = options.full;
    winsize size{};
    if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        style.lineWidth = size.ws_col;
    return style;
}

// Reads every file of the arguments: their counts, or nothing when the run
// could not start.
std::optional<korbu::RunCounts> ReadFiles(const korbu::Options& options) {
    // Names and value texts come from the language module, and so do the
    // directories of the raw listing (only text mode tells an entry's
    // directory).
    const std::unique_ptr<korbu::OwnContext> context = LoadModule(options.language);
    if (!context) return std::nullopt;
    std::string error;
    std::optional<korbu::CsvStdout> csv =
        options.CsvToStdout() ? korbu::CsvStdout::Create(error) : std::nullopt;
    if (options.CsvToStdout() && !csv) {
        std::fprintf(stderr, "korbu: %s\n", error.c_str());
        return std::nullopt;
    }
    const bool batch = korbu::IsBatch(options.files);
    korbu::BatchConsole console(batch && ::isatty(STDERR_FILENO) == 1, options.quiet);
    // One file is read on this thread: the cores are counted for a batch.
    korbu::BatchRun run(options, batch, console, stdout, StyleFor(options), csv ? &*csv : nullptr,
                        batch ? options.Jobs() : 1, context->handle());
    korbu::WalkArguments(
        options.files, options.recursive,
        {[&](const korbu::FoundFile& file) { run.File(file); },
         [&](const std::string& path) { run.Skipped(path); },
         [&](const std::string& path, const std::string& message) { run.Problem(path, message); },
         run.ListingsAhead()});
    run.Finish();
    if (batch) console.Summary(run.counts());
    return run.counts();
}

int Korbu(int argc, char** argv) {
    const korbu::ParsedOptions parsed = korbu::ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "korbu: %s\n\nTry 'korbu --help' for the options.\n", parsed.error.c_str());
        return korbu::kExitUsageOrMemory;
    }
    const korbu::Options& options = *parsed.options;
    // A batch writes much to a pipe or file: fill large blocks rather than
    // pay a system call per line. (Without a buffer of its own, setvbuf
    // keeps the C library's size: 4 KiB.)
    static char outputBuffer[1 << 16];
    if (::isatty(STDOUT_FILENO) != 1) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    if (options.help || options.version) {
        bool answered = true;
        if (options.help)
            std::fputs(korbu::kUsage, stdout);
        else
            answered = korbu::PrintVersion(vkbVersionStamp);
        return korbu::CloseStandardOutput() && answered ? korbu::kExitOk : korbu::kExitFailed;
    }

    bool failed = false, withoutExif = false;
    for (const std::string& file : options.checksumFiles) failed |= !korbu::PrintChecksum(file);
    for (const std::string& file : options.versionFiles) failed |= !korbu::PrintFileVersion(file);
    if (!options.files.empty()) {
        const std::optional<korbu::RunCounts> counts = ReadFiles(options);
        failed |= !counts || counts->failed > 0;
        withoutExif = counts && counts->withoutExif > 0;
    }
    failed |= !korbu::CloseStandardOutput();
    return failed ? korbu::kExitFailed : withoutExif ? korbu::kExitWithoutExif : korbu::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit then fails the write that reaches it, which korbu
    // reports and cleans up after, instead of killing korbu half-way
    // through a file and leaving its temporary files behind.
    std::signal(SIGXFSZ, SIG_IGN);
    return korbu::RunGuarded([&] { return Korbu(argc, argv); });
}

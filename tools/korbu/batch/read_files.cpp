#include "batch/read_files.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "batch/batch_console.h"
#include "batch/batch_run.h"
#include "batch/batch_walk.h"
#include "file/library_context.h"
#include "outputs/csv_stdout.h"

namespace korbu {

namespace {

// The context the files of the main thread are read in, with the module of
// `language` loaded; null, and said why, when the module cannot be loaded.
std::unique_ptr<OwnContext> LoadModule(Language language) {
    const char* module = ModuleName(language);
    std::string error;
    int32_t r = VKB_E_NO_MEMORY;
    std::unique_ptr<OwnContext> context = OwnContext::Create(module, error, &r);
    if (context) return context;
    std::fprintf(stderr,
                 "korbu: %s: the language module cannot be loaded (error %d); it is looked for "
                 "next to the library, next to korbu and in the installed data folder\n",
                 module, r);
    return nullptr;
}

// The table's line width: the terminal's, when standard output is one.
ListingStyle StyleFor(const Options& options) {
    ListingStyle style;
    style.full = options.full;
    winsize size{};
    if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        style.lineWidth = size.ws_col;
    return style;
}

}  // namespace

// Reads every file of the arguments: their counts, or nothing when the run
// could not start.
std::optional<RunCounts> ReadFiles(const Options& options) {
    // Names and value texts come from the language module, and so do the
    // directories of the raw listing (only text mode tells an entry's
    // directory).
    const std::unique_ptr<OwnContext> context = LoadModule(options.language);
    if (!context) return std::nullopt;
    std::string error;
    std::optional<CsvStdout> csv = options.CsvToStdout() ? CsvStdout::Create(error) : std::nullopt;
    if (options.CsvToStdout() && !csv) {
        std::fprintf(stderr, "korbu: %s\n", error.c_str());
        return std::nullopt;
    }
    const bool batch = IsBatch(options.files);
    // A folder makes a batch, whose thumbnails go to a folder of that name.
    if (batch && options.thumbnail && *options.thumbnail == "-") {
        std::fprintf(stderr, "korbu: --thumbnail - takes one file, not a folder\n");
        return std::nullopt;
    }
    BatchConsole console(batch && ::isatty(STDERR_FILENO) == 1, options.quiet);
    // One file is read on this thread: the cores are counted for a batch.
    BatchRun run(options, batch, console, stdout, StyleFor(options), csv ? &*csv : nullptr,
                 batch ? options.Jobs() : 1, context->handle());
    WalkArguments(
        options.files, options.recursive,
        {[&](const FoundFile& file) { run.File(file); }, [&](const std::string& path) { run.Skipped(path); },
         [&](const std::string& path, const std::string& message) { run.Problem(path, message); },
         run.ListingsAhead()});
    run.Finish();
    if (batch) console.Summary(run.counts());
    return run.counts();
}

}  // namespace korbu

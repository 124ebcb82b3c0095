// korbu: the command-line front end of vkbcore.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "batch_console.h"
#include "batch_run.h"
#include "batch_walk.h"
#include "csv_stdout.h"
#include "entry_reader.h"
#include "options.h"
#include "common/utf_text.h"
#include "common/version_stamp.h"
#include "vkbcore.h"

// korbu's own file and product version, for the library's version query.
VKB_CLIENT_VERSION_STAMP(4, 1600, 14032, 1);

namespace {

bool LoadModule(korbu::Language language) {
    const char* module = korbu::ModuleName(language);
    const std::u16string wide = vkbclient::Utf8ToUtf16(module);
    const InitializeRequest request{wide.c_str()};
    const int32_t r = vkbInitialize(&request);
    if (r == 0) return true;
    std::fprintf(stderr,
                 "korbu: %s: the language module cannot be loaded (error %d); it is looked for "
                 "next to the library, next to korbu, in the current folder and in the "
                 "installed data folder\n",
                 module, r);
    return false;
}

bool PrintChecksum(const std::string& path) {
    std::u16string wide = vkbclient::Utf8ToUtf16(path);
    const uint32_t crc = static_cast<uint32_t>(vkbBegin(VKB_CMD_FILE_CHECKSUM, wide.data()));
    // The library answers 0 both for an empty file and for one it cannot
    // open; only the second is a failure.
    if (crc == 0) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
        } else {
            std::fprintf(stderr, "korbu: %s: cannot be opened\n", path.c_str());
            return false;
        }
    }
    std::printf("%s: CRC-32 0x%08X\n", path.c_str(), crc);
    return true;
}

bool PrintFileVersion(const std::string& path) {
    const std::u16string wide = vkbclient::Utf8ToUtf16(path);
    int32_t major = 0, minor = 0, build = 0, revision = 0;
    const int32_t r = vkbGetFileVersion(wide.c_str(), &major, &minor, &build, &revision);
    if (r != 0) {
        std::fprintf(stderr, "korbu: %s: not found, or carries no version information (error %d)\n", path.c_str(), r);
        return false;
    }
    std::printf("%s: version %d.%d.%d.%d\n", path.c_str(), major, minor, build, revision);
    return true;
}

// Reads every file of the arguments; true when none failed.
bool ReadFiles(const korbu::Options& options) {
    if (options.NeedsModule() && !LoadModule(options.language)) return false;
    std::string error;
    std::optional<korbu::CsvStdout> csv = options.CsvToStdout() ? korbu::CsvStdout::Create(error) : std::nullopt;
    if (options.CsvToStdout()) {
        if (!csv) {
            std::fprintf(stderr, "korbu: %s\n", error.c_str());
            return false;
        }
    }
    const bool batch = korbu::IsBatch(options.files);
    korbu::BatchConsole console(batch && ::isatty(STDERR_FILENO) == 1, options.quiet);
    korbu::BatchRun run(options, batch, console, stdout, csv ? &*csv : nullptr);
    korbu::WalkArguments(options.files, options.recursive,
                         {[&](const korbu::FoundFile& file) { run.File(file); },
                          [&](const std::string& path) { run.Skipped(path); },
                          [&](const std::string& path, const std::string& message) { run.Problem(path, message); }});
    if (batch) console.Summary(run.counts());
    return run.counts().failed == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const korbu::ParsedOptions parsed = korbu::ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "korbu: %s\n\nTry 'korbu --help' for the options.\n", parsed.error.c_str());
        return 2;
    }
    const korbu::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(korbu::kUsage, stdout);
        return 0;
    }
    // A batch writes much to a pipe or file: fill large blocks rather than
    // pay a system call per line. The buffer is given: glibc ignores the
    // size asked for without one and keeps the 4 KiB block of a pipe.
    static char stdoutBuffer[1 << 16];
    if (::isatty(STDOUT_FILENO) != 1) std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);

    bool failed = false;
    for (const std::string& file : options.checksumFiles) failed |= !PrintChecksum(file);
    for (const std::string& file : options.versionFiles) failed |= !PrintFileVersion(file);
    if (!options.files.empty()) failed |= !ReadFiles(options);

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "korbu: cannot write standard output: %s\n", std::strerror(errno));
        failed = true;
    }
    return failed ? 1 : 0;
}

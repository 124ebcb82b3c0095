// korbu: the command-line front end of vkbcore.
//
// The options are read (cli/), the queries answered (cli/queries), and the
// files of the command line read in one run (batch/read_files); how the
// program ends is cli/program_end's.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "batch/read_files.h"
#include "cli/interrupt_cleanup.h"
#include "cli/options.h"
#include "cli/program_end.h"
#include "cli/queries.h"
#include "common/version_stamp.h"

// korbu's own file and product version, for the library's version query.
VKB_CLIENT_VERSION_STAMP(4, 1600, 14032, 1);

namespace {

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
        const std::optional<korbu::RunCounts> counts = korbu::ReadFiles(options);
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
    // An interrupt takes back what the run had not finished writing.
    korbu::InstallInterruptCleanup();
    return korbu::RunGuarded([&] { return Korbu(argc, argv); });
}

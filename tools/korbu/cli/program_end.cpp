#include "cli/program_end.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace korbu {

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        // Nothing is allocated on the way out: the message is a literal.
        std::fputs("korbu: out of memory; the run was stopped\n", stderr);
        return kExitUsageOrMemory;
    }
}

bool CloseStandardOutput() {
    // ferror first: a write that failed earlier may have left nothing to
    // flush now.
    const bool lost = std::ferror(stdout) != 0;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (!lost && flushed && closed) return true;
    const int error = flushError != 0 ? flushError : errno;
    // A write that failed before a block was full has lost its reason.
    std::fprintf(stderr, "korbu: cannot write standard output: %s\n",
                 error != 0 ? std::strerror(error) : "some of it was lost");
    return false;
}

}  // namespace korbu

#pragma once

// How a run of korbu ends, as the shell sees it.

#include <functional>

namespace korbu {

// Exit statuses, in the order they win when a run has several outcomes:
// a failure of any file, folder, query or output; a JPEG without Exif among
// files that were otherwise all read.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsageOrMemory = 2;  // a wrong command line; memory ran out
inline constexpr int kExitWithoutExif = 3;

// Runs `body`, the whole program, and gives its status; an allocation that
// fails anywhere in it ends the run with a message on standard error and
// kExitUsageOrMemory instead of an abort.
int RunGuarded(const std::function<int()>& body);

// Flushes and closes standard output. False, with a message on standard
// error, when anything written to it was lost (a full disk, a closed pipe,
// /dev/full): a listing that did not arrive is a failed run.
bool CloseStandardOutput();

}  // namespace korbu

#pragma once

// The files of the command line read, one run over them all: the language
// module loaded into a context of korbu's own, the batch made and fed by
// the walk of the arguments, its summary line written.

#include <optional>

#include "batch/batch_console.h"
#include "cli/options.h"

namespace korbu {

// The counts of the run, or nothing when it could not start (the module
// could not be loaded, --csv - had no place to stage its reports); why is
// said on standard error.
std::optional<RunCounts> ReadFiles(const Options& options);

}  // namespace korbu

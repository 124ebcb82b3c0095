#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korbu {

struct Options {
    bool help = false;
    bool raw = false;
    std::vector<std::string> files;
};

// The command line, or a message saying what is wrong with it.
struct ParsedOptions {
    std::optional<Options> options;
    std::string error;
};

ParsedOptions ParseOptions(int argc, char** argv);

extern const char* const kUsage;

}  // namespace korbu

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korbu {

enum class Language { kEnglish, kJapanese };

struct Options {
    bool help = false;
    bool raw = false;       // list entries as stored instead of as text
    bool noUnits = false;   // open with the NoUnits option
    Language language = Language::kEnglish;
    std::vector<std::string> files;           // to list
    std::vector<std::string> checksumFiles;   // --checksum
    std::vector<std::string> versionFiles;    // --file-version
};

// The command line, or a message saying what is wrong with it.
struct ParsedOptions {
    std::optional<Options> options;
    std::string error;
};

ParsedOptions ParseOptions(int argc, char** argv);

// The module file of a language, by the bare name the library searches for.
const char* ModuleName(Language language);

extern const char* const kUsage;

}  // namespace korbu

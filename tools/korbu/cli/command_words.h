#pragma once

// The words of a command line, taken apart as getopt_long takes them: short
// options alone (-r) or in groups (-rq), whose last may take the rest of
// its group as its value (-tMake, -rqj8); long options with their value
// after '=' or as the next word (--tag=Make, --tag Make); "--" ending the
// options; every other word a file, wherever it stands.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korbu {

enum class OptionValue {
    kNone,         // a flag: -r, --raw
    kRequired,     // the rest of the group, after '=' or the next word
    kAfterEquals,  // only after '=' (--table=csv): a word after the option is a file
};

struct OptionSpec {
    int id;                     // the caller's own number for the option
    char shortName;             // '\0' for an option without one
    std::string_view longName;  // without its "--"
    OptionValue value;
};

// One option with its value as given, or a file (option null, value the file).
struct CommandWord {
    const OptionSpec* option = nullptr;
    // The value; none when the option takes none, or when the command line
    // ends where it should be (the option's own rules tell what is missing).
    std::optional<std::string> value;
};

class CommandWords {
public:
    // `argv[1]` ... `argv[argc - 1]`, read against `options`, which must
    // outlive this.
    CommandWords(int argc, char** argv, std::span<const OptionSpec> options)
        : argc_(argc), argv_(argv), options_(options) {}

    // The next word; none at the end, or when the word is no option of the
    // table or gives a value to one that takes none: `error` then says so.
    std::optional<CommandWord> Next(std::string& error);

private:
    std::optional<CommandWord> Long(std::string_view word, std::string& error);
    std::optional<CommandWord> Short(std::string& error);
    // The next word of the command line, taken as a value.
    std::optional<std::string> NextAsValue();

    const int argc_;
    char** const argv_;
    const std::span<const OptionSpec> options_;
    int next_ = 1;
    bool onlyFiles_ = false;      // after "--"
    std::string_view group_;      // the word of short options being read
    std::string_view groupRest_;  // its letters not yet read
};

}  // namespace korbu

/*
 * Splits the argument vector into options and file names, one per call of Next. A group of short
 * options is spent letter by letter across calls before the next word is taken, and a required
 * value may use up the following word. Both the end of the words and a mistake return nothing;
 * only a mistake sets the error, so the caller has to look at it.
 */
#include "cli/command_words.h"

namespace korbu {

std::optional<std::string> CommandWords::NextAsValue() {
    if (next_ >= argc_) return std::nullopt;
    return std::string(argv_[next_++]);
}

std::optional<CommandWord> CommandWords::Next(std::string& error) {
    if (!groupRest_.empty()) return Short(error);
    if (next_ >= argc_) return std::nullopt;
    const std::string_view word = argv_[next_++];
    // "-" alone names a file, as it does for most tools.
    if (onlyFiles_ || word.size() < 2 || word[0] != '-') return CommandWord{nullptr, std::string(word)};
    // Every later word is a file, even one starting with '-' or a second "--".
    if (word == "--") {
        onlyFiles_ = true;
        return Next(error);
    }
    if (word[1] == '-') return Long(word, error);
    group_ = word;
    groupRest_ = word.substr(1);
    return Short(error);
}

std::optional<CommandWord> CommandWords::Long(std::string_view word, std::string& error) {
    const size_t equals = word.find('=');
    // For "--size=5" the '=' is at 6, so the name is the 4 characters from 2.
    const std::string_view name = word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
    for (const OptionSpec& option : options_) {
        if (option.longName != name) continue;
        CommandWord found{&option, std::nullopt};
        if (equals != std::string_view::npos) {
            if (option.value == OptionValue::kNone) {
                error = "--" + std::string(name) + " takes no value";
                return std::nullopt;
            }
            found.value = std::string(word.substr(equals + 1));
        } else if (option.value == OptionValue::kRequired) {
            // The next word is taken even if it starts with '-'; with none left the value stays
            // empty, which differs from the empty string "--size=" gives.
            found.value = NextAsValue();
        }
        return found;
    }
    error = "unknown option '--" + std::string(name) + "'";
    return std::nullopt;
}

std::optional<CommandWord> CommandWords::Short(std::string& error) {
    const char letter = groupRest_.front();
    groupRest_.remove_prefix(1);
    for (const OptionSpec& option : options_) {
        if (option.shortName != letter || letter == '\0') continue;
        CommandWord found{&option, std::nullopt};
        // The other letters stay in the group for the next call.
        if (option.value != OptionValue::kRequired) return found;
        // The rest of the group is the value; '=' before it is left out,
        // as korbu has always read -t=Make.
        std::string_view rest = groupRest_;
        groupRest_ = {};
        if (rest.starts_with('=')) {
            found.value = std::string(rest.substr(1));
        } else if (!rest.empty()) {
            found.value = std::string(rest);
        } else {
            found.value = NextAsValue();
        }
        return found;
    }
    error = "unknown option '-" + std::string(1, letter) + "'";
    if (group_.size() > 2) error += " in '" + std::string(group_) + "'";
    // Drops the letters after the unknown one, so a further call starts at the next word.
    groupRest_ = {};
    return std::nullopt;
}

}  // namespace korbu

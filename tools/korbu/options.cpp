/*
 * Turns the command line into an Options value or a short error message, and holds the usage text
 * that describes it. ParseOptions walks the words once from left to right, appending files to one
 * of three lists and setting flags; the first wrong word ends the walk with an error and no
 * options. Whether anything was asked for is judged only after the last word, so files and options
 * may come in any order.
 */
#include "options.h"

#include <string_view>

namespace korbu {

const char* const kUsage =
    "Usage: korbu [--lang en|ja] [--no-units] FILE...\n"
    "       korbu --raw FILE...\n"
    "       korbu --checksum FILE\n"
    "       korbu --file-version FILE\n"
    "\n"
    "Lists the Exif metadata of JPEG and TIFF files.\n"
    "\n"
    "  --lang en|ja         language of tag names and value texts: en, English\n"
    "                       (vkb4enu.dll, the default) or ja, Japanese (vkb4jpn.dll)\n"
    "  --no-units           write numbers without unit words (\"640\", not \"640 pixel\")\n"
    "  --raw                list every entry as stored: tag, type, count and value\n"
    "                       (ASCII as text, BYTE and UNDEFINED in hexadecimal, integers\n"
    "                       in decimal, rationals as numerator/denominator)\n"
    "  --checksum FILE      print the CRC-32 of FILE, as the library computes it\n"
    "  --file-version FILE  print the file version of FILE (a program, the library or\n"
    "                       a language module; a name without '/' is searched for\n"
    "                       next to the library, the program, in the current folder\n"
    "                       and in the installed data folder)\n"
    "  -h, --help           show this help\n"
    "\n"
    "Without --raw each entry is listed with its directory (Tiff, Exif, GPS,\n"
    "Interop, Thumbnail), tag number, name and value text. Each file is\n"
    "introduced by a line with its name and number of entries. A file that\n"
    "cannot be read is reported on standard error, naming the file; the others\n"
    "are still listed. --checksum and --file-version may be given more than\n"
    "once and together with files to list.\n"
    "\n"
    "Exit status: 0 when everything asked for succeeded, 1 when anything\n"
    "failed, 2 for a wrong command line.\n";

// Any language but Japanese gets the English module, which is also the default of Options.
const char* ModuleName(Language language) {
    return language == Language::kJapanese ? "vkb4jpn.dll" : "vkb4enu.dll";
}

ParsedOptions ParseOptions(int argc, char** argv) {
    Options options;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options that take a value accept it as the next word or after '='.
        auto value = [&](std::string_view name) -> std::optional<std::string> {
            // "--lang=ja" is longer than the name and has '=' right after it, so "ja" is returned.
            // "--checksum=" gives an empty text rather than nullopt, which is why the callers that
            // need a file also test for empty.
            if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
                return std::string(arg.substr(name.size() + 1));
            // Takes the next word whatever it looks like, even one starting with '-', and advances
            // i so that the loop does not read it again. An option that is the last word has no
            // value and gives nullopt.
            if (arg == name && i + 1 < argc) return std::string(argv[++i]);
            return std::nullopt;
        };
        // Matches the name alone or followed by '=', so "--language" is not taken for "--lang" and
        // ends as an unknown option.
        auto is = [&](std::string_view name) {
            return arg == name || (arg.starts_with(name) && arg.size() > name.size() &&
                                   arg[name.size()] == '=');
        };
        // The test for an empty word must come before arg[0]. A lone "-" and everything after "--"
        // count as files.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--raw") {
            options.raw = true;
        } else if (arg == "--no-units") {
            options.noUnits = true;
        } else if (is("--lang")) {
            const auto lang = value("--lang");
            // A missing value compares unequal to both texts, so it ends in the same error as a
            // wrong one.
            if (lang == "en") {
                options.language = Language::kEnglish;
            } else if (lang == "ja") {
                options.language = Language::kJapanese;
            } else {
                return {std::nullopt, "--lang takes en or ja"};
            }
        } else if (is("--checksum")) {
            const auto file = value("--checksum");
            if (!file || file->empty()) return {std::nullopt, "--checksum needs a file"};
            options.checksumFiles.push_back(*file);
        } else if (is("--file-version")) {
            const auto file = value("--file-version");
            if (!file || file->empty()) return {std::nullopt, "--file-version needs a file"};
            options.versionFiles.push_back(*file);
        } else {
            return {std::nullopt, "unknown option '" + std::string(arg) + "'"};
        }
    }
    // Help needs no file, so it is answered before the check for one; a wrong word anywhere still
    // fails first.
    if (options.help) return {options, {}};
    if (options.files.empty() && options.checksumFiles.empty() && options.versionFiles.empty())
        return {std::nullopt, "no file named"};
    return {options, {}};
}

}  // namespace korbu

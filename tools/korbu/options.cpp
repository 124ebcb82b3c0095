#include "options.h"

#include <string_view>

namespace korbu {

const char* const kUsage =
    "Usage: korbu --raw FILE...\n"
    "\n"
    "Lists the Exif metadata of JPEG and TIFF files.\n"
    "\n"
    "  --raw       list every entry as stored: tag, type, count and value\n"
    "              (ASCII as text, BYTE and UNDEFINED in hexadecimal, integers\n"
    "              in decimal, rationals as numerator/denominator)\n"
    "  -h, --help  show this help\n"
    "\n"
    "Each file is introduced by a line with its name and number of entries.\n"
    "A file that cannot be read is reported on standard error, naming the\n"
    "file; the others are still listed.\n"
    "\n"
    "Exit status: 0 when every file was listed, 1 when any file failed,\n"
    "2 for a wrong command line.\n";

ParsedOptions ParseOptions(int argc, char** argv) {
    Options options;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--raw") {
            options.raw = true;
        } else {
            return {std::nullopt, "unknown option '" + std::string(arg) + "'"};
        }
    }
    if (options.help) return {options, {}};
    if (!options.raw) return {std::nullopt, "say how to list the entries (--raw)"};
    if (options.files.empty()) return {std::nullopt, "no file named"};
    return {options, {}};
}

}  // namespace korbu

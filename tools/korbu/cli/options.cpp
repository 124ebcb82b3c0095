#include "cli/options.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <thread>

#include "outputs/report_command.h"

namespace korbu {

const char* const kUsage =
    "Usage: korbu [OPTION]... FILE|FOLDER...\n"
    "       korbu --checksum FILE\n"
    "       korbu --file-version FILE\n"
    "       korbu --version\n"
    "\n"
    "Lists the Exif metadata of JPEG, TIFF, HEIF/HEIC, AVIF, PNG, WebP and JPEG XL\n"
    "files and of raw files (DNG, CR2, CR3, NEF, ARW, ORF, RW2, PEF, SRW), writes\n"
    "their thumbnails and reports, one file or thousands in one run.\n"
    "\n"
    "What goes to standard output (one of):\n"
    "  (default)            a table per file: directory (Tiff, Exif, GPS,\n"
    "                       Interoperability, Thumbnail), tag number, name and value\n"
    "                       text. BYTE and UNDEFINED data of more than 64 bytes that\n"
    "                       is not text (a MakerNote, an ICC profile) shows as\n"
    "                       \"(N bytes of binary data)\"; long values wrap below their\n"
    "                       column to the terminal's width (160 columns elsewhere)\n"
    "  --full               the table with every value whole, each on one line\n"
    "  --raw                every entry as stored: directory, tag, type, count and\n"
    "                       value (ASCII as text, BYTE and UNDEFINED in hexadecimal,\n"
    "                       integers in decimal, rationals as numerator/denominator,\n"
    "                       FLOAT and DOUBLE as decimals)\n"
    "  --json               JSON Lines: one object per file, with \"path\", \"result\"\n"
    "                       {\"code\", \"message\"}, \"container\", \"byte_order\",\n"
    "                       \"summary\" (date, camera, exposure, size and position as\n"
    "                       numbers and ISO 8601 strings) and \"entries\", each entry\n"
    "                       with \"directory\" {\"name\", \"id\"}, \"tag\", \"key\" (the\n"
    "                       English name, whatever --lang says), \"name\", \"type\"\n"
    "                       {\"name\", \"code\"}, \"count\", \"value\" (the value text),\n"
    "                       \"values\" (the numbers, or the ASCII text) and \"raw\" (the\n"
    "                       value bytes as stored, lowercase hexadecimal). Bytes that\n"
    "                       are not UTF-8 become U+FFFD; a path that is not UTF-8 is\n"
    "                       given as it is in \"path_hex\" as well. docs/json.md\n"
    "                       describes every field\n"
    "  --table[=tsv|csv]    one row per file after a heading row: the path and the\n"
    "                       summary fields, or the tags given with -t; tab-separated\n"
    "                       (the default) or CSV (RFC 4180). A missing tag is an empty\n"
    "                       cell\n"
    "  --csv -              every file's CSV report, one after the other\n"
    "When only files are asked for (below), nothing is listed. In the table and\n"
    "the raw listing, control characters in names, values and paths are shown as\n"
    "\\n, \\t, \\x1b and the like, never sent to the terminal.\n"
    "\n"
    "Choosing what is listed:\n"
    "  -t, --tag NAME       only this tag, by its English key in any case (Make,\n"
    "                       datetimeoriginal, 0x9999), optionally after its directory\n"
    "                       (GPS:GPSLatitude, Exif:DateTimeOriginal, Tiff:Make or\n"
    "                       IFD0:Make, Interop:, Thumbnail: or IFD1:), or a summary\n"
    "                       field (exposure_time, gps.latitude, ...; summary.make where\n"
    "                       a tag has the same name). May be given more than once;\n"
    "                       applies to the listing, --raw, --json and --table\n"
    "  -n, --numbers        --table cells as numbers, as \"values\" in JSON, rather\n"
    "                       than as value texts\n"
    "\n"
    "Files written:\n"
    "  --thumbnail PATH     the embedded thumbnail. For one file, PATH is the file to\n"
    "                       write, or a folder (made when PATH ends in '/') that\n"
    "                       receives Thumbnail.jpg or Thumbnail.tif, as the bytes are\n"
    "                       JPEG or TIFF. For a batch, PATH is a folder that receives\n"
    "                       NAME.thumbnail.jpg or NAME.thumbnail.tif per file. A name\n"
    "                       whose extension says another format gets a warning\n"
    "  --csv DIR            the CSV report, DIR/NAME.csv\n"
    "  --html DIR           the HTML page, DIR/NAME.htm, with a copy of the thumbnail\n"
    "                       (a TIFF thumbnail as PNG, which browsers show)\n"
    "  --office DIR         the HTML page with office document properties,\n"
    "                       DIR/NAME.office.htm\n"
    "  --encoding NAME      encoding of the reports: utf-8, utf-8-bom, utf-16le,\n"
    "                       utf-16be (both with a byte order mark) or ansi (UTF-8\n"
    "                       here). Default: utf-8-bom for CSV files, utf-8 for the\n"
    "                       pages and for --csv -\n"
    "Folders that do not exist are made. Files found inside a folder argument keep\n"
    "their place below it: photos/2024/a.jpg read with -r photos goes to\n"
    "DIR/2024/a.jpg.csv. Two files that would write the same report or thumbnail\n"
    "in one run: the second is not written and counts as failed.\n"
    "\n"
    "Reading:\n"
    "  -r, --recursive      read the files in folders and their subfolders. Inside a\n"
    "                       folder only photos are read, by the ends of their names\n"
    "                       (in any case): .jpg .jpeg .jpe .jfif .tif .tiff, .heic\n"
    "                       .heif .hif .avif .png .webp .jxl, and the raw files .dng\n"
    "                       .cr2 .cr3 .nef .nrw .arw .orf .rw2 .pef .srw; the others\n"
    "                       are skipped;\n"
    "                       a file named on the command line is always tried.\n"
    "                       Symbolic links to folders are not followed. Without -r a\n"
    "                       folder argument is an error\n"
    "  --lang en|ja         language of tag names, value texts and page headings:\n"
    "                       en, English (vkb4enu.dll, the default) or ja, Japanese\n"
    "                       (vkb4jpn.dll)\n"
    "  --no-units           write numbers without unit words (\"640\", not \"640 pixel\")\n"
    "  -q, --quiet          no progress, no summary line and no notes on standard\n"
    "                       error; failures and warnings are still reported\n"
    "  -j, --jobs N         read N files at once, on N worker threads with a\n"
    "                       library context each (also -jN, --jobs=N; 1 to 256;\n"
    "                       default: one per core korbu may run on). The output\n"
    "                       is the same for every N: standard output, standard\n"
    "                       error and the names of the files written are those\n"
    "                       of -j 1, in the same order. One file is read without\n"
    "                       threads\n"
    "\n"
    "Other queries:\n"
    "  --checksum FILE      print the CRC-32/BZIP2 of FILE, as the library computes\n"
    "                       it; a folder, a device or a FIFO is refused\n"
    "  --file-version FILE  print the file version of FILE (a program, the library or\n"
    "                       a language module; a name without '/' is searched for\n"
    "                       next to the library, next to the program and in the\n"
    "                       installed data folder)\n"
    "  --version            print korbu's version and the library's\n"
    "  -h, --help           show this help\n"
    "  --                   every later argument is a file, even when it starts with -\n"
    "\n"
    "Options that take a value accept it as the next argument or after '='.\n"
    "--checksum and --file-version may be given more than once and together with\n"
    "files to read.\n"
    "\n"
    "Batches: a file that cannot be read is reported on standard error, naming\n"
    "it, and the others are still read. When more than one file is read, or a\n"
    "folder, korbu ends with one summary line on standard error (files read,\n"
    "failed, skipped, entries, time, and files without thumbnail or without\n"
    "Exif) and, when standard error is a terminal and the run takes more than a\n"
    "second, shows its progress there.\n"
    "\n"
    "Exit status: 0 when every file and query succeeded; 1 when any failed (a\n"
    "file that could not be read, a report or thumbnail not written, a thumbnail\n"
    "that lies outside its file) or standard output could not be written; 2 for\n"
    "a wrong command line or when memory ran out; 3 when nothing failed but a\n"
    "photo (a JPEG, HEIF, AVIF, PNG, WebP, JPEG XL or CR3 file) had no Exif data.\n";

const char* ModuleName(Language language) {
    return language == Language::kJapanese ? "vkb4jpn.dll" : "vkb4enu.dll";
}

unsigned UsableCores() {
    // A run under taskset, or in a container given some of the cores, may
    // use only those: a worker per online core would crowd them, and on one
    // core eight jobs take half as long again as one.
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::thread::hardware_concurrency();
}

unsigned Options::Jobs() const {
    if (jobs) return *jobs;
    return std::clamp(UsableCores(), 1u, kMaxJobs);
}

namespace {

// -j's number: a whole number from 1 to kMaxJobs, in decimal digits alone.
std::optional<unsigned> ParseJobs(std::string_view text) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || text[0] < '0' || text[0] > '9' || ec != std::errc() ||
        end != text.data() + text.size() || n < 1 || n > kMaxJobs)
        return std::nullopt;
    return n;
}

}  // namespace

Listing Options::StdoutListing() const {
    if (json) return Listing::kJson;
    if (table) return Listing::kTable;
    if (CsvToStdout()) return Listing::kCsv;
    if (raw) return Listing::kRaw;
    if (thumbnail || WritesReports()) return Listing::kNone;
    return Listing::kText;
}

ParsedOptions ParseOptions(int argc, char** argv) {
    Options options;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto is = [&](std::string_view name) {
            return arg == name ||
                   (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
        };
        // Options that take a value accept it as the next word or after '='.
        auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (arg.size() > name.size() && arg[name.size()] == '=')
                return std::string(arg.substr(name.size() + 1));
            if (arg == name && i + 1 < argc) return std::string(argv[++i]);
            return std::nullopt;
        };
        // A folder or path option: given once, not empty.
        auto path = [&](std::string_view name, std::optional<std::string>& into) -> std::string {
            if (into) return std::string(name) + " is given twice";
            into = value(name);
            if (!into || into->empty())
                return std::string(name) + " needs a " +
                       (name == "--thumbnail" ? "file or folder" : "folder");
            return {};
        };
        std::string error;
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--raw") {
            options.raw = true;
        } else if (arg == "--full") {
            options.full = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "-r" || arg == "--recursive") {
            options.recursive = true;
        } else if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "-n" || arg == "--numbers") {
            options.numbers = true;
        } else if (arg == "--table" || arg.starts_with("--table=")) {
            // Only after '=': a word after --table is a file.
            const std::string_view format = arg == "--table" ? "tsv" : arg.substr(8);
            if (format != "tsv" && format != "csv")
                return {std::nullopt, "--table takes tsv or csv (as --table=csv)"};
            options.table = format == "csv" ? TableFormat::kCsv : TableFormat::kTabs;
        } else if (is("--tag") || is("-t")) {
            const auto name = value(arg.starts_with("--") ? "--tag" : "-t");
            if (!name || name->empty()) return {std::nullopt, "--tag needs a tag name"};
            auto selector = ParseTagSelector(*name, error);
            if (!selector) return {std::nullopt, "--tag " + error};
            options.tags.Add(std::move(*selector));
        } else if (arg.starts_with("-j") || is("--jobs")) {
            // -j N, -jN, --jobs N, --jobs=N.
            std::optional<std::string> count;
            if (arg.starts_with("--"))
                count = value("--jobs");
            else if (arg.size() > 2)
                count = std::string(arg.substr(2));
            else if (i + 1 < argc)
                count = argv[++i];
            if (!count || count->empty()) return {std::nullopt, "-j (--jobs) needs a number of jobs"};
            options.jobs = ParseJobs(*count);
            if (!options.jobs)
                return {std::nullopt, "-j (--jobs) takes a whole number from 1 to " +
                                          std::to_string(kMaxJobs) + ", not '" + *count + "'"};
        } else if (arg == "--no-units") {
            options.noUnits = true;
        } else if (is("--lang")) {
            const auto lang = value("--lang");
            if (lang == "en") {
                options.language = Language::kEnglish;
            } else if (lang == "ja") {
                options.language = Language::kJapanese;
            } else {
                return {std::nullopt, "--lang takes en or ja"};
            }
        } else if (is("--encoding")) {
            const auto name = value("--encoding");
            const auto parameter = name ? EncodingParameter(*name) : std::nullopt;
            if (!parameter)
                return {std::nullopt, "--encoding takes utf-8, utf-8-bom, utf-16le, utf-16be or ansi"};
            options.encoding = parameter;
        } else if (is("--thumbnail")) {
            error = path("--thumbnail", options.thumbnail);
        } else if (is("--csv")) {
            error = path("--csv", options.csv);
        } else if (is("--html")) {
            error = path("--html", options.html);
        } else if (is("--office")) {
            error = path("--office", options.office);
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
        if (!error.empty()) return {std::nullopt, error};
    }
    if (options.help || options.version) return {options, {}};
    if (options.files.empty() && options.checksumFiles.empty() && options.versionFiles.empty())
        return {std::nullopt, "no file named"};
    // Standard output carries one listing only.
    const int listings =
        int{options.raw} + int{options.json} + int{options.CsvToStdout()} + int{options.table.has_value()};
    if (listings > 1)
        return {std::nullopt,
                "--raw, --json, --table and --csv - cannot be combined: each fills standard output"};
    if (options.numbers && !options.table) return {std::nullopt, "-n (--numbers) goes with --table"};
    const Listing listing = options.StdoutListing();
    if (!options.tags.Empty() && (listing == Listing::kCsv || listing == Listing::kNone))
        return {std::nullopt,
                "--tag chooses what the listing, --raw, --json and --table show, not the reports"};
    for (const auto* folder : {&options.html, &options.office, &options.thumbnail})
        if (*folder && **folder == "-") return {std::nullopt, "only --csv writes to standard output ('-')"};
    return {options, {}};
}

}  // namespace korbu

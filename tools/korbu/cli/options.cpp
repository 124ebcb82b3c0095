/*
 * Turns the command line into an Options value or a message saying what is wrong with it, and
 * holds the help text beside it. ParseOptions takes words one at a time from CommandWords, which
 * reads them against kOptions, and passes each option to Apply, which sets one field or returns an
 * error text. Rules that involve several options are checked only after the last word, so the
 * order of the options does not matter to them. StdoutListing and Jobs then work out from the
 * filled fields what was not said outright: the listing that standard output gets and the number
 * of workers.
 */
#include "cli/options.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <thread>

#include "cli/command_words.h"
#include "outputs/report_command.h"

namespace korbu {

// The adjacent literals join into one string. Nothing ties this text to the parser: an option
// added to kOptions and Apply has to be described here by hand, and the job limit is written out
// as 256 here while ParseJobs and its message take it from kMaxJobs.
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
    "  --table[=tsv|csv]    one row per file given or found, after a heading row: the\n"
    "                       path, the result code (0 for a file read, as \"code\" in\n"
    "                       JSON) and the summary fields, or the tags given with -t;\n"
    "                       tab-separated (the default) or CSV (RFC 4180). A missing\n"
    "                       tag is an empty cell, and a file that could not be read\n"
    "                       has empty cells\n"
    "  --bom                with --table=csv, for spreadsheet programs: begin the\n"
    "                       table with a UTF-8 byte order mark, so that they read its\n"
    "                       paths and texts as UTF-8, and give a cell that begins\n"
    "                       with =, +, -, @, a tab or a CR a leading ', so that it is\n"
    "                       not taken for a formula\n"
    "  --csv -              every file's CSV report, one after the other\n"
    "When only files are asked for (below), nothing is listed. In the table and\n"
    "the raw listing, control characters in names, values and paths are shown as\n"
    "\\n, \\t, \\x1b, \\u202e and the like, never sent to the terminal; --table\n"
    "shows them so too, and doubles a backslash in tab-separated cells.\n"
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
    "  --sidecar            read the XMP sidecar beside each file too: NAME.EXT.xmp,\n"
    "                       else NAME.xmp (or .XMP); the JSON record names the one\n"
    "                       read (\"xmp_sidecar\")\n"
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
    "Options that take a value accept it as the next argument or after '='\n"
    "(--tag=Make); a short option also glued to it (-tMake, -j8). Short options\n"
    "combine, the last of a group taking the rest as its value: -rq, -rqj8.\n"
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

// Every language but Japanese gets the English module, so a new Language value would quietly read
// English names until it has a case here.
const char* ModuleName(Language language) {
    return language == Language::kJapanese ? "vkb4jpn.dll" : "vkb4enu.dll";
}

// The result can be 0, since the standard library may answer 0 when it cannot tell the number of
// cores. Jobs() raises that to 1; another caller would have to do the same.
unsigned UsableCores() {
    // A run under taskset, or in a container given some of the cores, may
    // use only those: a worker per online core would crowd them, and on one
    // core eight jobs take half as long again as one.
    cpu_set_t cores;
    // Process id 0 means the calling thread, so the mask counted is the one it runs under. The
    // call fails when the kernel's mask is larger than cpu_set_t can hold, and the count below is
    // then used instead.
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    // This count is only a hint and may ignore the limits that the mask above shows, which is why
    // it comes second.
    return std::thread::hardware_concurrency();
}

// The number of workers to use, worked out at each call while -j was not given, so that `jobs`
// itself still tells whether the user chose one.
unsigned Options::Jobs() const {
    // Returned without a clamp because ParseJobs has already refused numbers outside 1 to
    // kMaxJobs. Code that sets `jobs` in another way has to keep that range itself.
    if (jobs) return *jobs;
    // The lower bound matters when the core count is unknown: 0 becomes 1, so a run has at least
    // one worker. The upper bound holds a very large machine to the limit that -j has.
    return std::clamp(UsableCores(), 1u, kMaxJobs);
}

namespace {

// -j's number: a whole number from 1 to kMaxJobs, in decimal digits alone.
std::optional<unsigned> ParseJobs(std::string_view text) {
    // Stays 0 when nothing can be converted, a value that the range check below refuses as well.
    unsigned n = 0;
    // Unlike strtoul, from_chars skips no leading spaces, takes no plus sign and ignores the
    // locale. It stops at the first character that is no digit and reports a number too large for
    // unsigned through `ec`.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The empty test has to come before text[0] is read. "8" and "08" both pass as 8; "8x" fails
    // because `end` stops at the x, "+8" and " 8" on their first character, "0" on the range, and
    // "99999999999" on `ec`, as it does not fit in 32 bits.
    if (text.empty() || text[0] < '0' || text[0] > '9' || ec != std::errc() ||
        end != text.data() + text.size() || n < 1 || n > kMaxJobs)
        return std::nullopt;
    return n;
}

}  // namespace

// The first match wins, so the order is a ranking. ParseOptions refuses command lines that ask for
// two of the first four, which leaves the order among them without effect there. `full` is not
// looked at: alone it gives kText, and beside --json the result is kJson.
Listing Options::StdoutListing() const {
    if (json) return Listing::kJson;
    if (table) return Listing::kTable;
    if (CsvToStdout()) return Listing::kCsv;
    if (raw) return Listing::kRaw;
    // Has to come after the explicit listings: --thumbnail out alone lists nothing, while --json
    // --thumbnail out still gives kJson from the first line.
    if (thumbnail || WritesReports()) return Listing::kNone;
    return Listing::kText;
}

namespace {

// Links an entry of kOptions to its case in Apply. The enum is unscoped so that its values go into
// OptionSpec::id, an int, without a cast; ParseOptions casts them back. The order carries no
// meaning, but an id that has a table entry and no case in Apply would be accepted and do nothing.
enum OptionId : int {
    kHelp,
    kVersion,
    kRaw,
    kFull,
    kJson,
    kRecursive,
    kQuiet,
    kNumbers,
    kTable,
    kBom,
    kTag,
    kJobs,
    kNoUnits,
    kSidecar,
    kLang,
    kEncoding,
    kThumbnail,
    kCsv,
    kHtml,
    kOffice,
    kChecksum,
    kFileVersion,
};

// CommandWords keeps only a span over this table, and each option word points to its entry, so the
// table has to outlive the parse; at namespace scope it does. kRequired does not promise a value:
// when the command line ends after the option there is none, so Apply tests for that in each such
// case.
constexpr OptionSpec kOptions[] = {
    {kHelp, 'h', "help", OptionValue::kNone},
    {kVersion, '\0', "version", OptionValue::kNone},
    {kRaw, '\0', "raw", OptionValue::kNone},
    {kFull, '\0', "full", OptionValue::kNone},
    {kJson, '\0', "json", OptionValue::kNone},
    {kRecursive, 'r', "recursive", OptionValue::kNone},
    {kQuiet, 'q', "quiet", OptionValue::kNone},
    {kNumbers, 'n', "numbers", OptionValue::kNone},
    // Only after '=': a word after --table is a file.
    {kTable, '\0', "table", OptionValue::kAfterEquals},
    {kBom, '\0', "bom", OptionValue::kNone},
    {kTag, 't', "tag", OptionValue::kRequired},
    {kJobs, 'j', "jobs", OptionValue::kRequired},
    {kNoUnits, '\0', "no-units", OptionValue::kNone},
    {kSidecar, '\0', "sidecar", OptionValue::kNone},
    {kLang, '\0', "lang", OptionValue::kRequired},
    {kEncoding, '\0', "encoding", OptionValue::kRequired},
    {kThumbnail, '\0', "thumbnail", OptionValue::kRequired},
    {kCsv, '\0', "csv", OptionValue::kRequired},
    {kHtml, '\0', "html", OptionValue::kRequired},
    {kOffice, '\0', "office", OptionValue::kRequired},
    {kChecksum, '\0', "checksum", OptionValue::kRequired},
    {kFileVersion, '\0', "file-version", OptionValue::kRequired},
};

// A folder or path option: given once, not empty. Empty when it is right,
// else what is wrong.
std::string PathOption(const char* name, const std::optional<std::string>& value,
                       std::optional<std::string>& into) {
    // Tested before the assignment, so --csv a --csv b is refused instead of b silently replacing
    // a. Options such as --lang and -j have no such test, and their last use wins.
    if (into) return std::string(name) + " is given twice";
    into = value;
    // An absent value and an empty one (--csv=) get the same message. The field has been
    // overwritten by then, which does no harm, as ParseOptions drops the whole Options on an
    // error.
    if (!into || into->empty())
        return std::string(name) + " needs a " +
               (std::string_view(name) == "--thumbnail" ? "file or folder" : "folder");
    return {};
}

// Sets what one option says; empty when it is right, else what is wrong.
std::string Apply(OptionId id, const std::optional<std::string>& value, Options& options, bool& bom) {
    // Filled only by ParseTagSelector; the other cases return their message directly.
    std::string error;
    switch (id) {
        case kHelp:
            options.help = true;
            break;
        case kVersion:
            options.version = true;
            break;
        case kRaw:
            options.raw = true;
            break;
        case kFull:
            options.full = true;
            break;
        case kJson:
            options.json = true;
            break;
        case kRecursive:
            options.recursive = true;
            break;
        case kQuiet:
            options.quiet = true;
            break;
        case kNumbers:
            options.numbers = true;
            break;
        case kTable: {
            // Plain --table has no value and means tsv. A value that is there but empty is neither
            // name and is refused below. The view points into `value` or at a literal, and both
            // outlive its use.
            const std::string_view format = value ? std::string_view(*value) : "tsv";
            if (format != "tsv" && format != "csv") return "--table takes tsv or csv (as --table=csv)";
            // Builds the whole layout anew, so the last --table wins. Anything set in the old
            // layout would be lost, one reason why --bom is not stored there yet.
            options.table = TableLayout{format == "csv" ? TableFormat::kCsv : TableFormat::kTabs};
            break;
        }
        // Only noted for now, because --bom may stand before --table=csv, when there is no layout
        // to mark. ParseOptions carries it over once all words are read.
        case kBom:
            bom = true;
            break;
        case kTag: {
            if (!value || value->empty()) return "--tag needs a tag name";
            // On failure the selector is empty and `error` holds the reason, which the next line
            // puts after the option's name. Selectors that parse are added to those before them,
            // so -t Make -t Model keeps both.
            auto selector = ParseTagSelector(*value, error);
            if (!selector) return "--tag " + error;
            options.tags.Add(std::move(*selector));
            break;
        }
        case kJobs:
            if (!value || value->empty()) return "-j (--jobs) needs a number of jobs";
            // ParseJobs answers with an empty optional for a bad number, so the field itself
            // serves as the test. The message can use *value because the line above has ruled out
            // a missing one.
            options.jobs = ParseJobs(*value);
            if (!options.jobs)
                return "-j (--jobs) takes a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" +
                       *value + "'";
            break;
        case kNoUnits:
            options.noUnits = true;
            break;
        case kSidecar:
            options.sidecar = true;
            break;
        case kLang:
            // An empty optional compares unequal to any string, so a missing value falls through
            // to the message without a test of its own. The comparison is exact: "EN" is refused.
            if (value == "en") {
                options.language = Language::kEnglish;
            } else if (value == "ja") {
                options.language = Language::kJapanese;
            } else {
                return "--lang takes en or ja";
            }
            break;
        case kEncoding: {
            // A missing value and an unknown name both end as an empty optional, so one message
            // serves the two.
            const auto parameter = value ? EncodingParameter(*value) : std::nullopt;
            if (!parameter) return "--encoding takes utf-8, utf-8-bom, utf-16le, utf-16be or ansi";
            options.encoding = parameter;
            break;
        }
        // The path options accept "-" here like any other text. Whether it may stand for standard
        // output is decided in ParseOptions, which knows the other options too.
        case kThumbnail:
            return PathOption("--thumbnail", value, options.thumbnail);
        case kCsv:
            return PathOption("--csv", value, options.csv);
        case kHtml:
            return PathOption("--html", value, options.html);
        case kOffice:
            return PathOption("--office", value, options.office);
        // Unlike the path options these queries may be repeated, and their files are kept in the
        // order given. They are held apart from `files`, so they do not count as files to read.
        case kChecksum:
            if (!value || value->empty()) return "--checksum needs a file";
            options.checksumFiles.push_back(*value);
            break;
        case kFileVersion:
            if (!value || value->empty()) return "--file-version needs a file";
            options.versionFiles.push_back(*value);
            break;
    }
    // Reached by the cases that end in break; the empty text is what ParseOptions takes as
    // success.
    return {};
}

}  // namespace

// Returns either the options with an empty message or no options with a message, never both. The
// first thing found wrong ends the parse, so one run reports one mistake.
ParsedOptions ParseOptions(int argc, char** argv) {
    Options options;
    bool bom = false;
    CommandWords words(argc, argv, kOptions);
    // Shared by Next and Apply. Each successful Apply leaves it empty again, which the test after
    // the loop relies on.
    std::string error;
    // Next gives no word both at the end of the command line and for a word it cannot accept; only
    // `error` tells the two apart.
    while (const std::optional<CommandWord> word = words.Next(error)) {
        if (word->option == nullptr) {
            options.files.push_back(*word->value);
            continue;
        }
        // The cast holds because word->option points into kOptions, whose ids are all OptionId
        // values.
        error = Apply(static_cast<OptionId>(word->option->id), word->value, options, bom);
        if (!error.empty()) return {std::nullopt, error};
    }
    // Without this test an unknown option would look like the end of the command line, and the
    // words after it would be dropped unnoticed.
    if (!error.empty()) return {std::nullopt, error};
    // Comes before the checks on combinations and files, so --help works without a file and beside
    // options that clash, as in --help --raw --json. A word that is wrong in itself is still
    // reported, since the loop has read them all by now.
    if (options.help || options.version) return {options, {}};
    if (options.files.empty() && options.checksumFiles.empty() && options.versionFiles.empty())
        return {std::nullopt, "no file named"};
    // Standard output carries one listing only.
    const int listings =
        int{options.raw} + int{options.json} + int{options.CsvToStdout()} + int{options.table.has_value()};
    // --raw --json adds up to 2 and is refused. --full is not in the sum, as it only changes how
    // the default table is shown.
    if (listings > 1)
        return {std::nullopt,
                "--raw, --json, --table and --csv - cannot be combined: each fills standard output"};
    // With "-" as its path the thumbnail fills standard output too. It is kept out of the sum
    // above to have a message of its own, and because StdoutListing already answers kNone when a
    // thumbnail is asked for and no listing is.
    const bool thumbnailToStdout = options.thumbnail && *options.thumbnail == "-";
    if (thumbnailToStdout && listings > 0)
        return {std::nullopt,
                "--thumbnail - cannot be combined with --raw, --json, --table or --csv -: "
                "each fills standard output"};
    // One image on standard output; several one after the other would be
    // of no use to whatever reads it.
    if (thumbnailToStdout && options.files.size() > 1) return {std::nullopt, "--thumbnail - takes one file"};
    if (options.numbers && !options.table) return {std::nullopt, "-n (--numbers) goes with --table"};
    // Also guards the line after it: past this test, `bom` being set means that `table` holds a
    // layout, so it can be dereferenced.
    if (bom && (!options.table || options.table->format != TableFormat::kCsv))
        return {std::nullopt, "--bom goes with --table=csv: it marks the CSV table as UTF-8"};
    if (bom) options.table->bom = true;
    // Asked only now, when at most one listing is left, so the answer does not hang on the ranking
    // inside StdoutListing.
    const Listing listing = options.StdoutListing();
    // --tag Make --thumbnail out gives kNone and is refused, since the tag would choose nothing.
    // With --json added the listing is kJson and the tag applies.
    if (!options.tags.Empty() && (listing == Listing::kCsv || listing == Listing::kNone))
        return {std::nullopt,
                "--tag chooses what the listing, --raw, --json and --table show, not the reports"};
    // PathOption let "-" through for these two as well. Without this check it would be taken for
    // the name of a folder.
    for (const auto* folder : {&options.html, &options.office})
        if (*folder && **folder == "-")
            return {std::nullopt, "only --csv and --thumbnail write to standard output ('-')"};
    return {options, {}};
}

}  // namespace korbu

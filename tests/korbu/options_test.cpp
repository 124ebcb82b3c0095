/*
 * Checks how the words of a command line become korbu::Options, without starting korbu. Parse
 * hands the words to korbu::ParseOptions, whose result holds options, or none and an error text.
 * Accepted lines are checked by their fields and by the listing they choose for standard output,
 * or are flattened by Described into one text so that two spellings can be compared. Refused lines
 * must give their error message word for word. The default number of jobs depends on the machine,
 * so one test narrows the cores of its own thread for a moment and then puts them back.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "cli/options.h"
#include "vkbcore.h"

namespace {

// Puts the program name in front, as argv[0] has it in a real run, so a test lists only the words
// after it; an empty list becomes a count of 1. The vector is taken by value, so the insertion
// does not touch a caller's row.
korbu::ParsedOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "korbu");
    return korbu::ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

TEST(KorbuOptions, TextListingIsTheDefault) {
    const auto p = Parse({"a.jpg"});
    ASSERT_TRUE(p.options);
    EXPECT_FALSE(p.options->raw);
    EXPECT_EQ(p.options->language, korbu::Language::kEnglish);
    EXPECT_FALSE(p.options->noUnits);
    EXPECT_FALSE(p.options->sidecar);
    EXPECT_EQ(p.options->files, std::vector<std::string>{"a.jpg"});
}

// The word after --sidecar must stay a file, so the option cannot take a value from the next word,
// and one glued on with '=' is refused rather than ignored.
TEST(KorbuOptions, SidecarTakesNoValue) {
    const auto p = Parse({"--sidecar", "a.cr2"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_TRUE(p.options->sidecar);
    EXPECT_EQ(p.options->files, std::vector<std::string>{"a.cr2"});
    EXPECT_FALSE(Parse({"--sidecar=yes", "a.cr2"}).options);
}

TEST(KorbuOptions, ReadsLanguageUnitsAndQueries) {
    const auto p =
        Parse({"--lang", "ja", "--no-units", "--checksum", "m.dll", "--file-version=x.so", "b.tif"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->language, korbu::Language::kJapanese);
    EXPECT_TRUE(p.options->noUnits);
    EXPECT_EQ(p.options->checksumFiles, std::vector<std::string>{"m.dll"});
    EXPECT_EQ(p.options->versionFiles, std::vector<std::string>{"x.so"});
    EXPECT_EQ(p.options->files, std::vector<std::string>{"b.tif"});
    EXPECT_STREQ(korbu::ModuleName(korbu::Language::kJapanese), "vkb4jpn.dll");
    EXPECT_STREQ(korbu::ModuleName(korbu::Language::kEnglish), "vkb4enu.dll");
    // A query is work enough by itself: no photograph is named here, yet the line is accepted, as
    // is --version below. A line with nothing to do is refused with "no file named".
    ASSERT_TRUE(Parse({"--lang=en", "--checksum", "only.dll"}).options);
    const auto version = Parse({"--version"});
    ASSERT_TRUE(version.options) << version.error;
    EXPECT_TRUE(version.options->version);
}

// The batch options, each a row: the command line and what it must set.
TEST(KorbuOptions, ReadsBatchOptionsAndOutputs) {
    // One command line and what it must give. The check is a plain function pointer, so its lambda
    // cannot capture anything and sees only the options passed to it; the listing is compared
    // apart, with what StdoutListing returns.
    struct Row {
        std::vector<const char*> args;
        bool (*holds)(const korbu::Options&);
        korbu::Listing listing;
    };
    // Reports and thumbnails that go to a folder or file leave standard output without a listing,
    // so --csv=out gives kNone, while "--csv -" is itself the listing, kCsv. A listing asked for
    // by name stays when such an output is added: --raw with --csv out is still kRaw, and
    // --thumbnail t with --json is kJson.
    const Row rows[] = {
        {{"-r", "photos"},
         [](const korbu::Options& o) { return o.recursive && o.files == std::vector<std::string>{"photos"}; },
         korbu::Listing::kText},
        {{"--recursive", "-q", "a"},
         [](const korbu::Options& o) { return o.recursive && o.quiet; },
         korbu::Listing::kText},
        {{"--json", "a"}, [](const korbu::Options& o) { return o.json; }, korbu::Listing::kJson},
        {{"--raw", "a"}, [](const korbu::Options& o) { return o.raw && !o.full; }, korbu::Listing::kRaw},
        {{"--raw", "--csv", "out", "a"},
         [](const korbu::Options& o) { return o.raw && *o.csv == "out"; },
         korbu::Listing::kRaw},
        {{"--full", "a"}, [](const korbu::Options& o) { return o.full && !o.raw; }, korbu::Listing::kText},
        {{"--csv", "-", "a"},
         [](const korbu::Options& o) { return o.CsvToStdout() && o.WritesReports(); },
         korbu::Listing::kCsv},
        {{"--csv=out", "a"},
         [](const korbu::Options& o) { return *o.csv == "out" && !o.CsvToStdout(); },
         korbu::Listing::kNone},
        {{"--html", "h", "--office=o", "a"},
         [](const korbu::Options& o) { return *o.html == "h" && *o.office == "o"; },
         korbu::Listing::kNone},
        {{"--thumbnail", "t.jpg", "a"},
         [](const korbu::Options& o) { return *o.thumbnail == "t.jpg"; },
         korbu::Listing::kNone},
        {{"--thumbnail", "t", "--json", "a"},
         [](const korbu::Options& o) { return o.thumbnail.has_value(); },
         korbu::Listing::kJson},
        {{"--encoding", "utf-16le", "--csv", "c", "a"},
         [](const korbu::Options& o) { return o.encoding == uint32_t{VKB_ENCODING_UTF16LE}; },
         korbu::Listing::kNone},
        {{"--encoding=utf-8", "a"},
         [](const korbu::Options& o) {
             // Plain utf-8 must carry the flag that leaves out the byte order mark;
             // VKB_ENCODING_UTF8 without that flag is what utf-8-bom selects in the next row.
             return o.encoding == uint32_t{VKB_ENCODING_UTF8 | VKB_ENCODING_NO_BOM};
         },
         korbu::Listing::kText},
        {{"--encoding=utf-8-bom", "a"},
         [](const korbu::Options& o) { return o.encoding == uint32_t{VKB_ENCODING_UTF8}; },
         korbu::Listing::kText},
        {{"--table", "-r", "a"},
         [](const korbu::Options& o) {
             // Without a value, --table means tabs and no byte order mark.
             return o.table->format == korbu::TableFormat::kTabs && !o.table->bom && o.NeedsModule();
         },
         korbu::Listing::kTable},
        {{"--table=csv", "-n", "a"},
         [](const korbu::Options& o) { return o.table->format == korbu::TableFormat::kCsv && o.numbers; },
         korbu::Listing::kTable},
        {{"--table=tsv", "a"},
         [](const korbu::Options& o) { return o.table->format == korbu::TableFormat::kTabs; },
         korbu::Listing::kTable},
        // A directory comes with an entry's text only: a selection needs the module even for --raw.
        {{"--raw", "-t", "Make", "a"},
         [](const korbu::Options& o) { return o.NeedsModule() && !o.tags.Empty(); },
         korbu::Listing::kRaw},
        {{"--tag=gps.latitude", "--json", "a"},
         [](const korbu::Options& o) { return o.tags.selectors().size() == 1 && o.tags.SelectsAnyField(); },
         korbu::Listing::kJson},
        // A word after --table is a file, not its format.
        {{"--table", "csv"},
         [](const korbu::Options& o) { return o.files == std::vector<std::string>{"csv"}; },
         korbu::Listing::kTable},
        // -j in its four spellings; one per core when not given.
        {{"-j", "4", "a"}, [](const korbu::Options& o) { return o.Jobs() == 4; }, korbu::Listing::kText},
        {{"-j12", "a"}, [](const korbu::Options& o) { return o.Jobs() == 12; }, korbu::Listing::kText},
        {{"--jobs", "1", "a"}, [](const korbu::Options& o) { return o.Jobs() == 1; }, korbu::Listing::kText},
        {{"--jobs=256", "--json", "a"},
         [](const korbu::Options& o) { return o.Jobs() == korbu::kMaxJobs; },
         korbu::Listing::kJson},
        {{"-r", "a"},
         [](const korbu::Options& o) {
             // With no -j the field stays empty, and Jobs works the number out from the usable
             // cores, held between 1 and kMaxJobs: 300 cores would give 256.
             return !o.jobs && o.Jobs() == std::clamp(korbu::UsableCores(), 1u, korbu::kMaxJobs);
         },
         korbu::Listing::kText},
        {{"--table=csv", "--bom", "a"},
         [](const korbu::Options& o) { return o.table->format == korbu::TableFormat::kCsv && o.table->bom; },
         korbu::Listing::kTable},
        {{"--", "-r", "--json"},
         [](const korbu::Options& o) {
             return !o.recursive && !o.json && o.files == std::vector<std::string>{"-r", "--json"};
         },
         korbu::Listing::kText},
    };
    for (const Row& row : rows) {
        // A refused row ends the test here, because the checks below read the options. They are
        // EXPECTs, so a wrong value in one row does not hide the next. The messages print two
        // words, so each row needs at least two.
        const auto p = Parse(row.args);
        ASSERT_TRUE(p.options) << row.args[0] << ": " << p.error;
        EXPECT_TRUE(row.holds(*p.options)) << row.args[0] << " " << row.args[1];
        EXPECT_EQ(p.options->StdoutListing(), row.listing) << row.args[0] << " " << row.args[1];
    }
}

// What a command line sets, as one text, so that two spellings of it can
// be compared whole.
std::string Described(const korbu::ParsedOptions& p) {
    // A refused line is described by its error, which cannot equal the text of an accepted one. An
    // option takes part in the comparison only if it is added to the text below, so a new one has
    // to be written here to be compared.
    if (!p.options) return "error: " + p.error;
    const korbu::Options& o = *p.options;
    std::string text;
    // The semicolon closes each entry, so neighbouring values do not run together.
    auto add = [&](const std::string& what) { text += what + ";"; };
    add(std::string("help ") + (o.help ? "1" : "0") + " raw " + (o.raw ? "1" : "0") + " json " +
        (o.json ? "1" : "0") + " recursive " + (o.recursive ? "1" : "0") + " quiet " + (o.quiet ? "1" : "0") +
        " numbers " + (o.numbers ? "1" : "0") + " no-units " + (o.noUnits ? "1" : "0"));
    add("jobs " + (o.jobs ? std::to_string(*o.jobs) : std::string("-")));
    add("lang " + std::string(korbu::ModuleName(o.language)));
    add("table " + (o.table ? std::to_string(static_cast<int>(o.table->format)) + (o.table->bom ? " bom" : "")
                            : std::string("-")));
    // The four paths carry the same label and are told apart by position alone, with "-" for one
    // not set: --csv=c by itself gives "path -;path c;path -;path -;".
    for (const auto* path : {&o.thumbnail, &o.csv, &o.html, &o.office}) add("path " + path->value_or("-"));
    add("encoding " + (o.encoding ? std::to_string(*o.encoding) : std::string("-")));
    for (const auto& tag : o.tags.selectors()) add("tag " + tag.heading);
    // Files are added in the order they were read, so two lines that name the same files in a
    // different order do not compare equal.
    for (const auto& file : o.files) add("file " + file);
    for (const auto& file : o.checksumFiles) add("checksum " + file);
    for (const auto& file : o.versionFiles) add("version " + file);
    return text;
}

// Short options glued to their values and grouped, long ones with '=',
// options after the files: each row reads as its spelled-out line does.
TEST(KorbuOptions, ReadsTheSpellingsGetoptUsersWrite) {
    struct Row {
        std::vector<const char*> args;
        std::vector<const char*> spelledOut;
    };
    // In a group, letters are read from the left until one needs a value; that one takes the rest
    // of the word, or the next word if nothing is left. So -rqj8 is -r, -q and -j with 8, while
    // -rqj followed by 8 gives the same. In -qrntMake the t takes "Make", whose letters are not
    // options. An '=' after a short option is dropped, so -rj=4 means 4 jobs.
    const Row rows[] = {
        {{"-tMake", "a"}, {"--tag", "Make", "a"}},
        {{"-t=Make", "a"}, {"-t", "Make", "a"}},  // as korbu has always read it
        {{"--tag=Make", "-tGPS:GPSLatitude", "a"}, {"-t", "Make", "--tag", "GPS:GPSLatitude", "a"}},
        {{"-rq", "a"}, {"-r", "-q", "a"}},
        {{"-rqj8", "a"}, {"-r", "-q", "-j", "8", "a"}},
        {{"-rqj", "8", "a"}, {"--recursive", "--quiet", "--jobs", "8", "a"}},
        {{"-qrntMake", "--table", "a"}, {"-q", "-r", "-n", "-t", "Make", "--table", "a"}},
        {{"-rj=4", "a"}, {"-r", "-j", "4", "a"}},
        {{"a", "-rq", "b"}, {"-r", "-q", "a", "b"}},
        {{"-hr"}, {"--help", "--recursive"}},
        {{"--lang=ja", "--encoding=utf-16le", "--csv=c", "--html=h", "--office=o", "a"},
         {"--lang", "ja", "--encoding", "utf-16le", "--csv", "c", "--html", "h", "--office", "o", "a"}},
        {{"--thumbnail=t.jpg", "--jobs=2", "a"}, {"--thumbnail", "t.jpg", "-j2", "a"}},
        {{"--checksum=m.dll", "--file-version=x.so"}, {"--checksum", "m.dll", "--file-version", "x.so"}},
        {{"--tag", "0x9999", "-j", "3", "a"}, {"-t0x9999", "-j3", "a"}},
        // The word after an option that needs a value is its value, whatever it starts with.
        {{"--thumbnail", "-t.jpg", "a"}, {"--thumbnail=-t.jpg", "a"}},
        // After "--" every word is a file, "-" among them.
        {{"-rq", "--", "-tMake", "--json", "-"}, {"-r", "-q", "--", "-tMake", "--json", "-"}},
    };
    for (const Row& row : rows) {
        const auto p = Parse(row.args);
        // Two refused lines with the same error would also compare equal, so the row must first be
        // accepted before its description counts for anything.
        ASSERT_TRUE(p.options) << row.args[0] << ": " << p.error;
        EXPECT_EQ(Described(p), Described(Parse(row.spelledOut))) << row.args[0];
    }
    // What the rows set, lest two spellings agree on reading nothing.
    const auto grouped = Parse({"-rqj8", "-ntMake", "--table=csv", "--bom", "a", "--", "-x"});
    ASSERT_TRUE(grouped.options) << grouped.error;
    EXPECT_TRUE(grouped.options->recursive && grouped.options->quiet && grouped.options->numbers);
    // The optional itself is compared with 8, so a missing -j fails this check instead of reading
    // an empty value.
    EXPECT_EQ(grouped.options->jobs, 8u);
    ASSERT_EQ(grouped.options->tags.selectors().size(), 1u);
    EXPECT_EQ(grouped.options->tags.selectors()[0].heading, "Make");
    EXPECT_EQ(grouped.options->files, (std::vector<std::string>{"a", "-x"}));
    EXPECT_TRUE(grouped.options->table->bom);
}

// Without -j, as many jobs as the cores korbu may run on: a run kept to one
// core by taskset or its container reads on one thread, not on one per core
// of the machine.
TEST(KorbuOptions, JobsFollowTheCoresKorbuMayRunOn) {
    cpu_set_t all;
    // Process id 0 means the calling thread, here and in the calls that set the mask below.
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    const auto p = Parse({"-r", "a"});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->Jobs(), std::clamp(static_cast<unsigned>(CPU_COUNT(&all)), 1u, korbu::kMaxJobs));

    // The one core is picked from those already allowed. Core 0 may lie outside the set a
    // container grants, and asking for a core outside it would make sched_setaffinity fail. The
    // search ends because a running thread has at least one core.
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    // The same options object, parsed before the mask was narrowed, is asked again: Jobs must look
    // at the cores when it is called, not when the line was parsed. The number is kept in a
    // variable so that the full mask is back before it is judged, and later tests in this process
    // get their cores back.
    const unsigned jobsOnOne = p.options->Jobs();
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(jobsOnOne, 1u);
}

// A command line that must be refused, with its complete message. Rewording a message in the
// parser means rewording its rows here.
struct BadLine {
    std::vector<const char*> args;
    const char* error;
};

TEST(KorbuOptions, RefusesWrongCommandLines) {
    // A value that is missing at the end of the line and one left empty after '=' are refused
    // alike, as --checksum and --file-version= show. A job count is digits only, so "+4", " 4" and
    // "4x" fail, and so does a number too large for 64 bits, which must not wrap round into the
    // range. Messages quote the value as split off: -j8r reports '8r'. An unknown letter in a
    // group is named together with its group, while --colour=red is reported without its value.
    const BadLine bad[] = {
        {{}, "no file named"},
        {{"--lang", "de", "a.jpg"}, "--lang takes en or ja"},
        {{"--lang"}, "--lang takes en or ja"},
        {{"--checksum"}, "--checksum needs a file"},
        {{"--file-version="}, "--file-version needs a file"},
        {{"--colour", "a.jpg"}, "unknown option '--colour'"},
        {{"--json", "--raw", "a"},
         "--raw, --json, --table and --csv - cannot be combined: each fills standard output"},
        {{"--json", "--csv", "-", "a"},
         "--raw, --json, --table and --csv - cannot be combined: each fills standard output"},
        {{"--table", "--json", "a"},
         "--raw, --json, --table and --csv - cannot be combined: each fills standard output"},
        {{"--table=xml", "a"}, "--table takes tsv or csv (as --table=csv)"},
        {{"-n", "a"}, "-n (--numbers) goes with --table"},
        {{"a", "-t"}, "--tag needs a tag name"},
        {{"--tag="}, "--tag needs a tag name"},
        {{"-t", "Maker", "a"},
         "--tag 'Maker' names no tag: give an English key as --json writes it (\"Make\", "
         "\"GPS:GPSLatitude\"), 0x "
         "and the tag number, or a summary field"},
        {{"-t", "GPS:Make", "a"}, "--tag 'GPS:Make': the directory has no tag of that name"},
        {{"-t", "IFD2:Make", "a"},
         "--tag 'IFD2:Make': no directory is named 'IFD2' (Tiff, Exif, GPS, Interop, Thumbnail; IFD0, IFD1; "
         "XMP, IPTC, ICC_Profile, MakerNote, QuickTime)"},
        {{"-t", "Make", "--csv", "-", "a"},
         "--tag chooses what the listing, --raw, --json and --table show, not the reports"},
        {{"-t", "Make", "--html", "h", "a"},
         "--tag chooses what the listing, --raw, --json and --table show, not the reports"},
        // --thumbnail - writes the image to standard output, so the message
        // names it beside --csv.
        {{"--html", "-", "a"}, "only --csv and --thumbnail write to standard output ('-')"},
        {{"--office", "-", "a"}, "only --csv and --thumbnail write to standard output ('-')"},
        {{"--thumbnail", "-", "a", "b"}, "--thumbnail - takes one file"},
        {{"--thumbnail", "-", "--json", "a"},
         "--thumbnail - cannot be combined with --raw, --json, --table or --csv -: each fills standard "
         "output"},
        {{"--thumbnail", "-", "--csv", "-", "a"},
         "--thumbnail - cannot be combined with --raw, --json, --table or --csv -: each fills standard "
         "output"},
        {{"--csv", "a", "--csv", "b", "c"}, "--csv is given twice"},
        {{"--csv"}, "--csv needs a folder"},
        {{"--office="}, "--office needs a folder"},
        {{"--thumbnail"}, "--thumbnail needs a file or folder"},
        {{"--encoding", "latin-1", "a"}, "--encoding takes utf-8, utf-8-bom, utf-16le, utf-16be or ansi"},
        {{"-r"}, "no file named"},
        {{"-j", "0", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not '0'"},
        {{"-j-2", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not '-2'"},
        {{"--jobs=257", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not '257'"},
        {{"--jobs", "99999999999999999999", "a"},
         "-j (--jobs) takes a whole number from 1 to 256, not '99999999999999999999'"},
        {{"-j", "four", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not 'four'"},
        {{"-j", "+4", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not '+4'"},
        {{"-j", " 4", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not ' 4'"},
        {{"-j4x", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not '4x'"},
        {{"a", "-j"}, "-j (--jobs) needs a number of jobs"},
        {{"--jobs=", "a"}, "-j (--jobs) needs a number of jobs"},
        // Grouped and glued short options, and long ones with '='.
        {{"-x", "a"}, "unknown option '-x'"},
        {{"-rx", "a"}, "unknown option '-x' in '-rx'"},
        {{"-rqj"}, "-j (--jobs) needs a number of jobs"},
        {{"-j8r", "a"}, "-j (--jobs) takes a whole number from 1 to 256, not '8r'"},
        {{"-rt"}, "--tag needs a tag name"},
        {{"-rtMaker", "a"},
         "--tag 'Maker' names no tag: give an English key as --json writes it (\"Make\", "
         "\"GPS:GPSLatitude\"), 0x and the tag number, or a summary field"},
        {{"--raw=yes", "a"}, "--raw takes no value"},
        {{"--colour=red", "a"}, "unknown option '--colour'"},
        {{"--lang=", "a"}, "--lang takes en or ja"},
        // A byte order mark is for a CSV table alone.
        {{"--bom", "a"}, "--bom goes with --table=csv: it marks the CSV table as UTF-8"},
        {{"--table", "--bom", "a"}, "--bom goes with --table=csv: it marks the CSV table as UTF-8"},
        {{"--json", "--bom", "a"}, "--bom goes with --table=csv: it marks the CSV table as UTF-8"},
        {{"--csv", "-", "--bom", "a"}, "--bom goes with --table=csv: it marks the CSV table as UTF-8"},
    };
    // Both checks are EXPECTs, so one wrong row does not stop the rest. The expected message
    // labels a line that was accepted by mistake, since an empty list has no word to print.
    for (const BadLine& b : bad) {
        const auto p = Parse(b.args);
        EXPECT_FALSE(p.options) << b.error;
        EXPECT_EQ(p.error, b.error);
    }
}

}  // namespace

// korbu for scripts and catalogues, run as a user runs it: keys that do not
// change with the language, typed values of every type, -t on each
// listing, and --table as TSV and CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "json_lines_reader.h"
#include "korbu_run.h"
#include "tiff_builder.h"

using korbutest::JsonEntry;
using korbutest::JsonFile;
using korbutest::Korbu;
using korbutest::Lines;
using korbutest::ReadJsonLines;

namespace {

// Checks the output that scripts read: entry keys, typed values, summary fields, the choice made
// with -t, and tables. Each test runs korbu and takes its standard output apart with ReadJsonLines
// or Lines, or compares it whole. Known values come from two sources: the sample photographs, and
// a small JPEG that PhoneFile builds in memory and TempFolder writes to disk. Expected numbers are
// mostly compared as text, so their printed form is fixed along with their value.
const std::string kSamples = VKB_SAMPLES_DIR;

// A photograph of a phone's sort, big-endian, with a Make that CSV must
// quote, a Model that TSV must keep on one line, GPS below sea level, and
// values of the signed and real types.
std::vector<uint8_t> PhoneFile() {
    using namespace vkbtest;
    // The byte order shows in the raw bytes expected later: orientation 6 would be stored as 0006
    // here and as 0600 in a little-endian file.
    TiffBuilder tiff(Order::kBig);
    Ifd& ifd0 = tiff.Ifd0();
    Ifd& exif = tiff.NewIfd();
    Ifd& gps = tiff.NewIfd();
    ifd0.Ascii(0x010F, "Maker, \"Inc\"").Ascii(0x0110, "Phone\tOne\nPro").Short(0x0112, {6});
    ifd0.Pointer(0x8769, exif).Pointer(0x8825, gps);
    // Exposure 1/50 s, which is 0.02, aperture 18/10, which is 1.8, and sensitivity 64.
    exif.Rational(0x829A, {{1, 50}}).Rational(0x829D, {{18, 10}}).Short(0x8827, {64});
    exif.Ascii(0x9003, "2023:06:01 12:00:00").Ascii(0x9011, "-07:00");
    // These four tags have no name in korbu, so their keys are the numbers in lowercase hex, such
    // as "0x999a". The values include negative ones and 0.1f, which binary cannot hold exactly.
    exif.SShort(0x9998, {-2, 300})
        .Float(0x9999, {0.1f, -2.5f})
        .Double(0x999A, {1e-7})
        .SByte(0x999B, {-128, 5});
    // 3000/100 is 30 seconds, so the latitude is 37 + 46/60 + 30/3600 = 37.775 degrees.
    gps.Ascii(0x0001, "N").Rational(0x0002, {{37, 1}, {46, 1}, {3000, 100}});
    gps.Ascii(0x0003, "W").Rational(0x0004, {{122, 1}, {25, 1}, {0, 1}});
    // Reference 1 means below sea level: the stored 25/10 is positive and the summary must turn it
    // into -2.5.
    gps.Byte(0x0005, {1}).Rational(0x0006, {{25, 10}});
    return WrapInJpeg(tiff.Build());
}

// Gives the first entry with the key, or null, so callers assert before using it. The pointer
// leads into the file's own entries and is valid only while that object lives unchanged.
const JsonEntry* Find(const JsonFile& file, const std::string& key) {
    for (const JsonEntry& entry : file.entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

TEST(KorbuCatalogue, KeysAreEnglishWhateverTheLanguage) {
    const auto english = Korbu("--json -q -r " + kSamples);
    const auto japanese = Korbu("--json -q --lang ja -r " + kSamples);
    ASSERT_EQ(english.status, 0) << english.err;
    ASSERT_EQ(japanese.status, 0) << japanese.err;
    const std::vector<JsonFile> en = ReadJsonLines(english.out), ja = ReadJsonLines(japanese.out);
    // Both lists are walked with one index from here on, so a difference in length must stop the
    // test; the same holds for the entries below.
    ASSERT_EQ(en.size(), ja.size());
    size_t namesThatDiffer = 0;
    for (size_t f = 0; f < en.size(); ++f) {
        ASSERT_EQ(en[f].entries.size(), ja[f].entries.size()) << en[f].path;
        for (size_t i = 0; i < en[f].entries.size(); ++i) {
            EXPECT_EQ(en[f].entries[i].key, ja[f].entries[i].key) << en[f].path;
            EXPECT_EQ(en[f].entries[i].valuesJson, ja[f].entries[i].valuesJson) << en[f].path;
            // Adds 1 for each name that differs. Differences are wanted here, unlike in the keys
            // and values.
            namesThatDiffer += en[f].entries[i].name != ja[f].entries[i].name;
        }
        EXPECT_EQ(en[f].summary, ja[f].summary) << en[f].path;
    }
    EXPECT_GT(namesThatDiffer, 100u);  // the Japanese run did list in Japanese
    // The Interoperability entries have names as keys, though the module
    // names them by number.
    const JsonEntry* index = Find(en[0], "InteroperabilityIndex");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->name, "0x0001");
    EXPECT_EQ(index->valuesText, "R98");
}

TEST(KorbuCatalogue, EveryTypeHasItsValuesAndBytes) {
    const korbutest::TempFolder folder;
    const std::string path = folder.Write("phone.jpg", PhoneFile());
    const auto run = Korbu("--json " + path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<JsonFile> files = ReadJsonLines(run.out);
    ASSERT_EQ(files.size(), 1u);
    const JsonFile& file = files[0];
    EXPECT_EQ(file.byteOrder, "MM");
    EXPECT_EQ(file.container, "jpeg");
    // The raw column is the stored big-endian bytes. For SShort, -2 is fffe and 300 is 012c; in
    // GPSLatitude the last pair, 00000bb8 and 00000064, is 3000/100, which the values column shows
    // as 30.
    struct Case {
        const char* key;
        const char* values;  // as the line has them
        const char* raw;
    } cases[] = {
        {"0x9998", "[-2,300]", "fffe012c"},
        {"0x9999", "[0.1,-2.5]", "3dcccccdc0200000"},
        {"0x999a", "[1e-07]", "3e7ad7f29abcaf48"},
        {"0x999b", "[-128,5]", "8005"},
        {"ExposureTime", "[0.02]", "0000000100000032"},
        {"PhotographicSensitivity", "[64]", "0040"},
        {"Make", "\"Maker, \\\"Inc\\\"\"", "4d616b65722c2022496e632200"},
        {"GPSLatitude", "[37,46,30]", "00000025000000010000002e0000000100000bb800000064"},
    };
    for (const Case& c : cases) {
        const JsonEntry* entry = Find(file, c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        // A comparison of text, so 0.1f must be printed as 0.1 and not with the digits of its
        // nearest double, and 1e-7 as 1e-07.
        EXPECT_EQ(entry->valuesJson, c.values) << c.key;
        EXPECT_EQ(entry->raw, c.raw) << c.key;
    }
    const JsonEntry* altitudeRef = Find(file, "GPSAltitudeRef");
    ASSERT_NE(altitudeRef, nullptr);
    EXPECT_FALSE(altitudeRef->hasValues);  // a BYTE: its raw bytes only
    // Joins two entries, the time from 0x9003 and the offset from 0x9011, and changes the date's
    // colons to hyphens.
    EXPECT_EQ(file.summary.at("datetime_original"), "\"2023-06-01T12:00:00-07:00\"");
    EXPECT_EQ(file.summary.at("gps.altitude"), "-2.5");
    EXPECT_NEAR(std::stod(file.summary.at("gps.latitude")), 37.775, 1e-12);
    // West makes it negative: -(122 + 25/60).
    EXPECT_NEAR(std::stod(file.summary.at("gps.longitude")), -122.41666666666667, 1e-12);
    EXPECT_EQ(file.summary.at("orientation"), "6");
    // A field the file has no data for is absent from the summary, not present and empty.
    EXPECT_EQ(file.summary.count("lens"), 0u);
}

TEST(KorbuCatalogue, TagsChooseWhatEachListingShows) {
    const std::string kodak = kSamples + "/Kodak_CX7530.jpg";
    // JSON: the entries and the summary fields named, nothing else.
    const auto json = Korbu("--json -t exif:exposuretime -t F_NUMBER -t GPS:GPSLatitude " + kodak);
    ASSERT_EQ(json.status, 0) << json.err;
    const JsonFile file = ReadJsonLines(json.out).at(0);
    // Three -t options give two entries, because F_NUMBER names a summary field. Case does not
    // matter, and a directory may stand before the tag.
    ASSERT_EQ(file.entries.size(), 2u);
    EXPECT_EQ(file.entries[0].key, "ExposureTime");
    EXPECT_EQ(file.entries[1].key, "GPSLatitude");
    EXPECT_EQ(file.summary.size(), 1u);
    EXPECT_EQ(file.summary.at("f_number"), "4.6");
    // The listing: its entries, then the fields below them.
    const auto listing = Korbu("-t Make -t gps.latitude " + kodak);
    ASSERT_EQ(listing.status, 0) << listing.err;
    const std::vector<std::string> lines = Lines(listing.out);
    // The file's line, the heading, Make, the summary's heading and gps.latitude.
    ASSERT_EQ(lines.size(), 5u) << listing.out;
    EXPECT_EQ(lines[0], kodak + ": 1 of 56 entries");
    EXPECT_NE(lines[2].find("EASTMAN KODAK COMPANY"), std::string::npos);
    EXPECT_EQ(lines[3].substr(0, 7), "Summary");
    EXPECT_EQ(lines[4].substr(0, 12), "gps.latitude");
    // The file stores 0 degrees and 22.278 minutes: 22.278/60 = 0.3713, negative for south.
    EXPECT_NEAR(std::stod(lines[4].substr(12)), -0.3713, 1e-12) << lines[4];
    // The raw listing, which has no directory column, is chosen by
    // directory too: Interop's 0x0001 and not GPS's.
    const auto raw = Korbu("--raw -t Interop:0x0001 " + kodak);
    ASSERT_EQ(raw.status, 0) << raw.err;
    const std::vector<std::string> rawLines = Lines(raw.out);
    // The file's line, the heading and a single entry; had the GPS directory's 0x0001 been chosen
    // too, there would be a fourth.
    ASSERT_EQ(rawLines.size(), 3u) << raw.out;
    EXPECT_NE(rawLines[2].find("R98"), std::string::npos);
}

TEST(KorbuCatalogue, TablesHaveAHeadingAndARowPerFile) {
    const auto run = Korbu("--table -q -r " + kSamples);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), korbutest::SampleCount() + 1);
    // The result code follows the path: 0 for every sample, each read.
    EXPECT_EQ(lines[0],
              "path\tresult\tdatetime_original\tmake\tmodel\tlens\texposure_time\tf_number\tiso\t"
              "focal_length\tfocal_length_35mm\torientation\twidth\theight\tgps.latitude\tgps.longitude\t"
              "gps.altitude\tgps.timestamp");
    EXPECT_EQ(lines[1],
              kSamples +
                  "/Canon_40D.jpg\t0\t2008-05-30T15:56:01.00\tCanon\tCanon EOS 40D\t\t0.00625\t7.1\t"
                  "100\t135\t\t1\t100\t68\t\t\t\t");
    for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 17) << line;
}

TEST(KorbuCatalogue, TableCellsAsTextOrNumbersQuotedForCsv) {
    const korbutest::TempFolder folder;
    const std::string phone = folder.Write("phone.jpg", PhoneFile());
    const std::string kodak = kSamples + "/Kodak_CX7530.jpg";
    const std::string columns =
        " -t Make -t Model -t ExposureTime -t GPSLatitude -t LensModel -t gps.altitude ";
    const auto tsv = Korbu("--table" + columns + phone + " " + kodak);
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(Lines(tsv.out),
              (std::vector<std::string>{
                  "path\tresult\tMake\tModel\tExposureTime\tGPSLatitude\tLensModel\tgps.altitude",
                  phone + "\t0\tMaker, \"Inc\"\tPhone\\tOne\\nPro\t1/50 sec.\t37deg 46' 30.00\"\t\t-2.5",
                  kodak + "\t0\tEASTMAN KODAK COMPANY\tKODAK CX7530 ZOOM DIGITAL CAMERA\t1/250 sec.\t"
                          "0deg 22.278' 0\"\t\t"}));
    const auto csv = Korbu("--table=csv -n" + columns + phone + " " + kodak);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "path,result,Make,Model,ExposureTime,GPSLatitude,LensModel,gps.altitude\r\n" + phone +
                  ",0,\"Maker, \"\"Inc\"\"\",Phone\\tOne\\nPro,0.02,37 46 30,,-2.5\r\n" + kodak +
                  ",0,EASTMAN KODAK COMPANY,KODAK CX7530 ZOOM DIGITAL CAMERA,0.004,0 22.278 0,,\r\n");
    // --bom: the same table after a UTF-8 byte order mark, for spreadsheets,
    // which would take the altitude's minus for a formula.
    const auto marked = Korbu("--table=csv --bom -n" + columns + phone + " " + kodak);
    ASSERT_EQ(marked.status, 0) << marked.err;
    std::string spreadsheet = csv.out;
    spreadsheet.replace(spreadsheet.find(",-2.5\r\n"), 7, ",'-2.5\r\n");
    EXPECT_EQ(marked.out, "\xEF\xBB\xBF" + spreadsheet);
}

// Every file given or found has its row, so that "which files have no
// date" finds those not read too: their result code and empty cells. They
// are reported and counted as in every listing.
TEST(KorbuCatalogue, EveryFileHasARowThoseNotReadWithTheirCode) {
    const korbutest::TempFolder folder;
    korbutest::WriteBrokenBatch(folder.path());
    const std::string png = folder.Write("plain.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    const std::string missing = folder.path() + "/missing.jpg";
    const auto run = Korbu("--table -t Make -t gps.latitude -r " + folder.path() + " " + missing);
    EXPECT_EQ(run.status, 1);
    const std::string& p = folder.path();
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "path\tresult\tMake\tgps.latitude",
                                  p + "/cut.jpg\t-103\t\t",
                                  p + "/empty.jpg\t-103\t\t",
                                  p + "/good.jpg\t0\tCanon\t",
                                  p + "/plain.png\t-103\t\t",
                                  p + "/text.jpg\t-103\t\t",
                                  missing + "\t-1\t\t",
                              }));
    EXPECT_NE(run.err.find("text.jpg: is not a photograph"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.jpg: cannot be opened"), std::string::npos) << run.err;
    const auto summary = korbutest::ReadSummary(run.err);
    ASSERT_TRUE(summary) << run.err;
    EXPECT_EQ(summary->failed, 4u);
    // A photo without Exif alone has its row too, and its own status.
    const auto plain = Korbu("--table " + png);
    EXPECT_EQ(plain.status, 3) << plain.err;
    EXPECT_EQ(Lines(plain.out).at(1), png + "\t-103" + std::string(16, '\t'));  // the 16 summary fields
    EXPECT_NE(plain.err.find("plain.png: is a PNG file without Exif data"), std::string::npos) << plain.err;
}

}  // namespace

// What korbu writes cannot move a terminal or run in a spreadsheet: texts
// of a file (a Make, a name) with control characters, backslashes,
// bidirectional controls and formulas, in every listing, in --table as TSV
// and as CSV (with --bom, for spreadsheets), in JSON and on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korbu_run.h"
#include "tiff_builder.h"

using korbutest::Korbu;
using korbutest::Lines;

namespace {

// A TIFF whose Make is `make`.
std::vector<uint8_t> MadeBy(const std::string& make) {
    vkbtest::TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, make).Short(0x0112, {1});
    return tiff.Build();
}

// The bytes that would turn the line round or move the cursor, which no
// output but the binary ones may hold as they are.
bool HoldsControls(const std::string& text) {
    for (const char* control : {"\xE2\x80\xAE", "\xE2\x81\xA6", "\x1b", "\r"})
        if (text.find(control) != std::string::npos) return true;
    return false;
}

struct Case {
    const char* what;
    std::string make;
    std::string listed;  // in the listing, --raw and on standard error
    std::string tsv;
    std::string csv;
    std::string spreadsheet;  // --table=csv --bom
    std::string json;         // the Make's value text in JSON
};

const Case kCases[] = {
    {"a tab, a CR and a line feed", "Tab\tCR\rLF\nend", "Tab\\tCR\\rLF\\nend", "Tab\\tCR\\rLF\\nend",
     "Tab\\tCR\\rLF\\nend", "Tab\\tCR\\rLF\\nend", "Tab\\tCR\\rLF\\nend"},
    {"a backslash, doubled in TSV alone", "C:\\t", "C:\\t", "C:\\\\t", "C:\\t", "C:\\t", "C:\\\\t"},
    {"an escape sequence", "\x1b[2Jclear", "\\x1b[2Jclear", "\\x1b[2Jclear", "\\x1b[2Jclear", "\\x1b[2Jclear",
     "\\u001b[2Jclear"},
    {"a right-to-left override", "photo\xE2\x80\xAEgpj.exe", "photo\\u202egpj.exe", "photo\\u202egpj.exe",
     "photo\\u202egpj.exe", "photo\\u202egpj.exe", "photo\\u202egpj.exe"},
    {"an isolate", "\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069", "\\u2066x\\u2069", "\\u2066x\\u2069",
     "\\u2066x\\u2069", "\\u2066x\\u2069"},
    {"a formula, quoted for CSV", "=HYPERLINK(\"x\")", "=HYPERLINK(\"x\")", "=HYPERLINK(\"x\")",
     "\"=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\"", "=HYPERLINK(\\\"x\\\")"},
    {"a plus", "+1", "+1", "+1", "+1", "'+1", "+1"},
    {"a minus", "-1+1", "-1+1", "-1+1", "-1+1", "'-1+1", "-1+1"},
    {"an at sign", "@SUM(A1)", "@SUM(A1)", "@SUM(A1)", "@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
    {"a tab first", "\tx", "\\tx", "\\tx", "\\tx", "'\\tx", "\\tx"},
    {"a CR first", "\rx", "\\rx", "\\rx", "\\rx", "'\\rx", "\\rx"},
    {"an equals sign inside", "a=b", "a=b", "a=b", "a=b", "a=b", "a=b"},
};

// The files of the cases, c0.tif ... in the order -r reads them.
class KorbuTerminalSafety : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < std::size(kCases); ++i)
            files_.push_back(folder_.Write("c" + std::to_string(10 + i) + ".tif", MadeBy(kCases[i].make)));
    }
    // The row of each case below the heading, its path and result cut off.
    std::vector<std::string> Cells(const std::string& options, const std::string& separator) {
        const auto run = Korbu(options + " -q -t Make -r " + folder_.path());
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> cells;
        const std::vector<std::string> lines = Lines(run.out);
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::string prefix = files_[i - 1] + separator + "0" + separator;
            EXPECT_EQ(lines[i].find(prefix), 0u) << lines[i];
            std::string cell = lines[i].substr(std::min(prefix.size(), lines[i].size()));
            if (cell.ends_with('\r')) cell.pop_back();
            cells.push_back(cell);
        }
        EXPECT_EQ(cells.size(), std::size(kCases));
        return cells;
    }

    korbutest::TempFolder folder_;
    std::vector<std::string> files_;
};

TEST_F(KorbuTerminalSafety, TableCellsShowTheirControlsAndSpreadsheetsGetNoFormula) {
    const std::vector<std::string> tsv = Cells("--table", "\t"), csv = Cells("--table=csv", ","),
                                   spreadsheet = Cells("--table=csv --bom", ",");
    for (size_t i = 0; i < std::size(kCases) && i < tsv.size() && i < csv.size() && i < spreadsheet.size();
         ++i) {
        SCOPED_TRACE(kCases[i].what);
        EXPECT_EQ(tsv[i], kCases[i].tsv);
        EXPECT_EQ(csv[i], kCases[i].csv);
        EXPECT_EQ(spreadsheet[i], kCases[i].spreadsheet);
    }
}

TEST_F(KorbuTerminalSafety, ListingsAndJsonShowTheirControls) {
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].what);
        const auto listing = Korbu("--full " + files_[i]);
        EXPECT_EQ(listing.status, 0) << listing.err;
        EXPECT_NE(listing.out.find("Make"), std::string::npos) << listing.out;
        EXPECT_NE(listing.out.find(" " + kCases[i].listed + "\n"), std::string::npos) << listing.out;
        const auto raw = Korbu("--raw " + files_[i]);
        EXPECT_EQ(raw.status, 0) << raw.err;
        EXPECT_NE(raw.out.find(kCases[i].listed), std::string::npos) << raw.out;
        const auto json = Korbu("--json " + files_[i]);
        EXPECT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find("\"value\":\"" + kCases[i].json + "\""), std::string::npos) << json.out;
        for (const auto* out : {&listing.out, &raw.out, &json.out}) EXPECT_FALSE(HoldsControls(*out)) << *out;
    }
}

// The summary fields -t lists after the entries show them too.
TEST_F(KorbuTerminalSafety, SummaryFieldsShowTheirControls) {
    vkbtest::TiffBuilder tiff;
    vkbtest::Ifd& exif = tiff.NewIfd();
    tiff.Ifd0().Pointer(0x8769, exif);
    exif.Ascii(0xA434, "L\xE2\x80\xAEx\x1b[2J\ty");  // LensModel, the summary's lens
    const std::string file = folder_.Write("lens.tif", tiff.Build());
    const auto listing = Korbu("-t lens " + file);
    EXPECT_EQ(listing.status, 0) << listing.err;
    EXPECT_EQ(Lines(listing.out), (std::vector<std::string>{file + ": 0 of 2 entries", "Summary  Value",
                                                            "lens     L\\u202ex\\x1b[2J\\ty"}));
}

// A name that holds them: the listing's head, the JSON path and standard
// error show it escaped (its bytes stay in JSON's path_hex only when it is
// not UTF-8).
TEST_F(KorbuTerminalSafety, PathsShowTheirControls) {
    const std::string name = folder_.path() + "/x\xE2\x80\xAEgpj.exe\x1b[2J.tif";
    const std::string shown = folder_.path() + "/x\\u202egpj.exe\\x1b[2J.tif";
    korbutest::WriteBytes(name, {'n', 'o', 't'});
    korbutest::WriteBytes(name + ".jpg", MadeBy("m"));
    const auto listing = Korbu("'" + name + ".jpg'");
    EXPECT_EQ(listing.out.find(shown + ".jpg: 2 entries\n"), 0u) << listing.out;
    const auto failed = Korbu("'" + name + "'");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.find("korbu: " + shown + ": is not a photograph"), 0u) << failed.err;
    const auto json = Korbu("--json '" + name + "'");
    EXPECT_EQ(json.out.find("{\"path\":\"" + folder_.path() + "/x\\u202egpj.exe\\u001b[2J.tif\""), 0u)
        << json.out;
    for (const auto* out : {&listing.out, &failed.err, &json.out, &json.err})
        EXPECT_FALSE(HoldsControls(*out)) << *out;
}

}  // namespace

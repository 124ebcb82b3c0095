#pragma once

// --table: one row per file, for catalogues. A heading row, then per file
// its path, its result code and one cell per column: the selected tags and
// summary fields, or, without -t, the summary fields. Tab-separated values or
// CSV after RFC 4180 (cells quoted where needed, rows ended by CRLF); either
// way a cell's control characters are shown as the listing shows them, so
// that a row is one line on a terminal, and in tab-separated values a
// backslash is doubled, so that "\t" in a cell is a tab of its text.

#include <cstdio>
#include <string>
#include <vector>

#include "listings/record_view.h"
#include "listings/summary.h"
#include "listings/tag_selection.h"

namespace korbu {

enum class TableFormat { kTabs, kCsv };

// How --table writes its rows.
struct TableLayout {
    TableFormat format = TableFormat::kTabs;
    // --bom: a CSV table for spreadsheet programs. It starts with a UTF-8
    // byte order mark, by which they know its paths and texts are UTF-8,
    // and a cell that such a program would take for a formula (beginning
    // with =, +, -, @) is given a leading apostrophe, by which it shows the
    // text instead.
    bool bom = false;
};

class TableOutput {
public:
    // `numbers` (-n): tag cells hold the entry's values as JSON gives them
    // (numbers separated by blanks, ASCII text, BYTE and UNDEFINED in
    // hexadecimal) rather than its value text.
    TableOutput(const TableLayout& layout, bool numbers, const TagSelection& selection);

    void WriteHeading(std::FILE* out);
    // The row of one file from its record, whether it was read or not: its
    // result code (0 for a file read), then its cells. A tag it does not
    // have is an empty cell, and of a tag it has in several directories the
    // first is shown (IFD0's before the thumbnail's); a file that was not
    // read has only empty cells, so that a search for what files lack
    // finds it too.
    void WriteRow(std::FILE* out, const std::string& path, const RecordView& record);

private:
    void Cell(const std::string& text);
    void EndRow(std::FILE* out);

    TableFormat format_;
    bool bom_;
    bool numbers_;
    std::vector<TagSelector> columns_;
    std::string line_;     // the row being written
    std::string cell_;     // the cell being written
    std::string scratch_;  // a cell as shown, when its text is not
    bool first_ = true;
};

}  // namespace korbu

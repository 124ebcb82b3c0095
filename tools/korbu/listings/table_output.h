#pragma once

// --table: one row per file, for catalogues. A heading row, then per file
// its path and one cell per column: the selected tags and summary fields,
// or, without -t, the summary fields. Tab-separated values (tabs and line
// breaks inside a cell shown as blanks, as the listing shows them) or CSV
// after RFC 4180 (cells quoted where needed, rows ended by CRLF).

#include <cstdio>
#include <string>
#include <vector>

#include "listings/record_view.h"
#include "listings/summary.h"
#include "listings/tag_selection.h"

namespace korbu {

enum class TableFormat { kTabs, kCsv };

class TableOutput {
public:
    // `numbers` (-n): tag cells hold the entry's values as JSON gives them
    // (numbers separated by blanks, ASCII text, BYTE and UNDEFINED in
    // hexadecimal) rather than its value text.
    TableOutput(TableFormat format, bool numbers, const TagSelection& selection);

    void WriteHeading(std::FILE* out);
    // The row of one file from its record; a tag it does not have is an
    // empty cell, and of a tag it has in several directories the first is
    // shown (IFD0's before the thumbnail's).
    void WriteRow(std::FILE* out, const std::string& path, const RecordView& record);

private:
    void Cell(const std::string& text);
    void EndRow(std::FILE* out);

    TableFormat format_;
    bool numbers_;
    std::vector<TagSelector> columns_;
    std::string line_;  // the row being written
    std::string cell_;  // the cell being written
    bool first_ = true;
};

}  // namespace korbu

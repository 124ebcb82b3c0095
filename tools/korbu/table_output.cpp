/*
 * Writes a table as tab-separated or CSV lines, one cell per column in the order the columns were
 * selected. Heading and rows take the same path: cells collect in a shared line buffer, and ending
 * the row writes the buffer out and resets it for the next one. A row therefore has to be finished
 * before another is begun.
 */
#include "table_output.h"

#include "json_writer.h"
#include "typed_values.h"

namespace korbu {

TableOutput::TableOutput(TableFormat format, bool numbers, const TagSelection& selection)
    : format_(format), numbers_(numbers) {
    if (!selection.Empty()) {
        columns_ = selection.selectors();
        return;
    }
    for (size_t i = 0; i < kSummaryFieldCount; ++i)
        columns_.push_back(SummarySelector(static_cast<SummaryField>(i)));
}

void TableOutput::Cell(const std::string& text) {
    // The flag, not an empty `line_`, tells the first cell: a first cell without text must still
    // be followed by a separator.
    if (!first_) line_ += format_ == TableFormat::kCsv ? ',' : '\t';
    first_ = false;
    if (format_ == TableFormat::kTabs) {
        // Blanking starts behind the separator just added, which is itself a tab and has to
        // survive.
        const size_t at = line_.size();
        line_ += text;
        for (size_t i = at; i < line_.size(); ++i)
            if (line_[i] == '\t' || line_[i] == '\n' || line_[i] == '\r') line_[i] = ' ';
        return;
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        line_ += text;
        return;
    }
    line_ += '"';
    for (const char c : text) {
        // A quote inside a quoted cell is doubled: a"b is written as "a""b".
        if (c == '"') line_ += '"';
        line_ += c;
    }
    line_ += '"';
}

void TableOutput::EndRow(std::FILE* out) {
    line_ += format_ == TableFormat::kCsv ? "\r\n" : "\n";
    std::fwrite(line_.data(), 1, line_.size(), out);
    line_.clear();
    first_ = true;
}

void TableOutput::WriteHeading(std::FILE* out) {
    Cell("path");
    for (const TagSelector& column : columns_) Cell(column.heading);
    EndRow(out);
}

void TableOutput::WriteRow(std::FILE* out, const std::string& path, const std::vector<TextRow>& text,
                           const std::vector<RawRow>& raw, const Summary& summary) {
    Cell(path);
    // `text[i]` and `raw[i]` describe the same entry, so only indices present in both are
    // searched.
    const size_t n = std::min(text.size(), raw.size());
    for (const TagSelector& column : columns_) {
        cell_.clear();
        if (column.field) {
            AppendSummaryText(cell_, summary[*column.field]);
            Cell(cell_);
            continue;
        }
        size_t i = 0;
        while (i < n && !column.Matches(text[i].kind, raw[i].tag)) ++i;
        if (i == n) {
            // An empty cell is still written, or the later cells of the row would slip one column
            // to the left.
            Cell(cell_);
            continue;
        }
        if (!numbers_) {
            Cell(text[i].value);
            continue;
        }
        const RawRow& row = raw[i];
        const ElementForm form = FactsOfType(row.type).form;
        if (form == ElementForm::kAscii) {
            cell_.assign(AsciiText(row));
        } else if (form == ElementForm::kBytes) {
            LineBuffer quoted;
            JsonWriter(quoted).HexString(row.bytes);
            // The hexadecimal digits come as a JSON string; its first and last characters, the
            // quotes, are cut off.
            cell_.assign(quoted.view().substr(1, quoted.view().size() - 2));
        } else {
            const size_t count = NumberCount(row);
            for (size_t k = 0; k < count; ++k) {
                if (k > 0) cell_ += ' ';
                AppendNumber(cell_, NumberAt(row, k));
            }
        }
        Cell(cell_);
    }
    EndRow(out);
}

}  // namespace korbu

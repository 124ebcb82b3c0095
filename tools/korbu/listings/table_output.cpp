#include "listings/table_output.h"

#include <algorithm>
#include <string_view>

#include "listings/visible_text.h"

namespace korbu {

TableOutput::TableOutput(const TableLayout& layout, bool numbers, const TagSelection& selection)
    : format_(layout.format), bom_(layout.bom), numbers_(numbers) {
    if (!selection.Empty()) {
        columns_ = selection.selectors();
        return;
    }
    for (size_t i = 0; i < kDefaultColumnCount; ++i)
        columns_.push_back(SummarySelector(static_cast<SummaryField>(i)));
}

namespace {

// What a spreadsheet program takes for the start of a formula (OWASP's list
// for CSV injection): a cell whose text begins so is given a leading
// apostrophe, by which the program shows it as text. A tab or a CR is
// shown escaped here, but the cell is marked all the same: what a program
// makes of "\t" is its own.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

void TableOutput::Cell(const std::string& text) {
    if (!first_) line_ += format_ == TableFormat::kCsv ? ',' : '\t';
    first_ = false;
    // A tab-separated cell holds no tab or line break of its own: they are
    // shown as the listing shows them, "\t", "\r", "\n", with every
    // backslash doubled so that the cell reads back as it was.
    if (format_ == TableFormat::kTabs) {
        AppendVisibleCell(line_, text);
        return;
    }
    // A CSV cell shows its controls as the listing does; quoted only for
    // its commas and quotes, as they then hold no line break.
    const std::string_view shown = VisibleTextIn(text, scratch_);
    const bool quoted = shown.find_first_of(",\"") != std::string_view::npos;
    if (quoted) line_ += '"';
    if (bom_ && !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) line_ += '\'';
    if (!quoted) {
        line_ += shown;
        return;
    }
    for (const char c : shown) {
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
    if (bom_) std::fputs("\xEF\xBB\xBF", out);
    Cell("path");
    Cell("result");
    for (const TagSelector& column : columns_) Cell(column.heading);
    EndRow(out);
}

namespace {

// The BYTE and UNDEFINED types, whose values are their bytes.
bool IsBytesType(uint16_t type) {
    return type == 1 || type == 7;
}

// The entry's values as -n shows them: the numbers separated by blanks, the
// text of an ASCII value, the bytes of BYTE and UNDEFINED in hexadecimal.
void AppendNumbers(std::string& cell, const RecordEntry& entry) {
    if (entry.values.empty()) {
        if (IsBytesType(entry.type) && entry.raw.size() >= 2)
            cell.append(entry.raw.substr(1, entry.raw.size() - 2));
        return;
    }
    if (entry.values.front() != '[') {
        AppendJsonText(cell, entry.values);
        return;
    }
    // The numbers of the array, as the record writes them.
    std::string_view numbers = entry.values.substr(1, entry.values.size() - 2);
    for (size_t at = 0; !numbers.empty();
         numbers.remove_prefix(at == std::string_view::npos ? numbers.size() : at + 1)) {
        at = numbers.find(',');
        if (!cell.empty()) cell += ' ';
        cell.append(numbers.substr(0, at));
    }
}

}  // namespace

void TableOutput::WriteRow(std::FILE* out, const std::string& path, const RecordView& record) {
    Cell(path);
    cell_.clear();
    AppendJsonText(cell_, record.ResultMember("code"));
    Cell(cell_);
    for (const TagSelector& column : columns_) {
        cell_.clear();
        if (column.field) {
            AppendJsonText(cell_, record.SummaryField(NameOf(*column.field)));
            Cell(cell_);
            continue;
        }
        const auto& entries = record.entries();
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const RecordEntry& e) {
            return column.Matches(e.directory, e.tag, SelectionKey(e));
        });
        if (entry != entries.end()) {
            if (numbers_)
                AppendNumbers(cell_, *entry);
            else
                AppendJsonText(cell_, entry->value);
        }
        Cell(cell_);
    }
    EndRow(out);
}

}  // namespace korbu

#include "listings/table_output.h"

#include <algorithm>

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

void TableOutput::Cell(const std::string& text) {
    if (!first_) line_ += format_ == TableFormat::kCsv ? ',' : '\t';
    first_ = false;
    if (format_ == TableFormat::kTabs) {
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

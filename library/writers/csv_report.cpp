// The CSV report: the caller's header lines, then one line per entry.
#include <array>

#include "writers/request_text.h"
#include "writers/saving.h"

namespace vkb {

namespace {

// A field in double quotes; a double quote inside it is doubled, so that
// every field's quoting stays balanced.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendTag(std::string& out, uint16_t tag) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\"0x";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(tag >> shift) & 0xF];
    out += '"';
}

}  // namespace

void CSaving::AddCsvRow(const Entry* entry, const CsvReportRequest& request, int add) {
    if (add == 0) {
        rows_.clear();
        return;
    }
    if (entry == nullptr) return;
    AppendQuoted(rows_, FieldText(request.kindNames[KindIndex(entry->kind)]));
    rows_ += ',';
    AppendTag(rows_, entry->tag);
    rows_ += ',';
    AppendQuoted(rows_, entry->name);
    rows_ += ',';
    AppendQuoted(rows_, entry->value);
    rows_ += "\r\n";
}

int32_t CSaving::WriteCsvReport(const CsvReportRequest& request, uint32_t encodingParameter) {
    output_.clear();
    const int32_t headers = ClampCount(request.headerCount, 16);
    for (int32_t i = 0; i < headers; ++i) {
        AppendQuoted(output_, FieldText(request.headerLabels[i]));
        output_ += ',';
        AppendQuoted(output_, FieldText(request.headerValues[i]));
        output_ += "\r\n";
    }
    output_ += rows_;
    return SaveReportText(FieldText(request.folder), FieldText(request.fileName), encodingParameter);
}

}  // namespace vkb

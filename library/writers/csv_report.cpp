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
        m_rows.clear();
        return;
    }
    if (entry == nullptr) return;
    AppendQuoted(m_rows, FieldText(request.kindNames[KindIndex(entry->kind)]));
    m_rows += ',';
    AppendTag(m_rows, entry->tag);
    m_rows += ',';
    AppendQuoted(m_rows, entry->name);
    m_rows += ',';
    AppendQuoted(m_rows, entry->value);
    m_rows += "\r\n";
}

int32_t CSaving::WriteCsvReport(const CsvReportRequest& request, uint32_t encodingParameter) {
    m_output.clear();
    const int32_t headers = ClampCount(request.headerCount, 16);
    for (int32_t i = 0; i < headers; ++i) {
        AppendQuoted(m_output, FieldText(request.headerLabels[i]));
        m_output += ',';
        AppendQuoted(m_output, FieldText(request.headerValues[i]));
        m_output += "\r\n";
    }
    m_output += m_rows;
    return SaveReportText(FieldText(request.folder), FieldText(request.fileName), encodingParameter);
}

}  // namespace vkb

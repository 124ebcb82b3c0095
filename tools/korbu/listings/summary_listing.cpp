#include "listings/summary_listing.h"

#include <algorithm>

namespace korbu {

void AppendSummaryListing(std::string& out, const RecordView& record, const TagSelection& selection) {
    constexpr std::string_view kHeading = "Summary";
    // The fields selected that the file has, in the record's order.
    std::vector<std::pair<std::string_view, std::string_view>> shown;
    size_t width = kHeading.size();
    for (size_t i = 0; i < kSummaryFieldCount; ++i) {
        if (!selection.SelectsField(static_cast<SummaryField>(i))) continue;
        const std::string_view value = record.SummaryField(kSummaryFieldNames[i]);
        if (value.empty()) continue;
        shown.emplace_back(kSummaryFieldNames[i], value);
        width = std::max(width, kSummaryFieldNames[i].size());
    }
    if (shown.empty()) return;
    auto pad = [&](std::string_view text) {
        out += text;
        out.append(width + 2 - text.size(), ' ');
    };
    pad(kHeading);
    out += "Value\n";
    for (const auto& [name, value] : shown) {
        pad(name);
        const size_t at = out.size();
        AppendJsonText(out, value);
        // One line per field, as the listing keeps its values.
        for (size_t k = at; k < out.size(); ++k)
            if (out[k] == '\n' || out[k] == '\r' || out[k] == '\t') out[k] = ' ';
        out += '\n';
    }
}

}  // namespace korbu

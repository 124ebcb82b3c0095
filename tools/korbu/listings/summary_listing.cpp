#include "listings/summary_listing.h"

#include <algorithm>
#include <string>

#include "listings/visible_text.h"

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
    std::string text, scratch;
    for (const auto& [name, value] : shown) {
        pad(name);
        text.clear();
        AppendJsonText(text, value);
        // One line per field, its controls shown as the listing shows them.
        out += VisibleTextIn(text, scratch);
        out += '\n';
    }
}

}  // namespace korbu

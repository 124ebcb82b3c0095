/*
 * Appends a two-column table of the selected summary fields to a string. A first pass over the
 * fields measures the name column and learns whether there is a row at all; a second pass, under
 * the same test, writes the rows. The two tests must stay alike, because the padding relies on the
 * first pass having measured each name that is written.
 */
#include "summary_listing.h"

#include <algorithm>

namespace korbu {

void AppendSummaryListing(std::string& out, const Summary& summary, const TagSelection& selection) {
    constexpr std::string_view kHeading = "Summary";
    size_t width = kHeading.size();
    bool any = false;
    for (size_t i = 0; i < kSummaryFieldCount; ++i) {
        const auto field = static_cast<SummaryField>(i);
        if (!selection.SelectsField(field) || summary[field].form == SummaryValue::Form::kAbsent) continue;
        width = std::max(width, kSummaryFieldNames[i].size());
        any = true;
    }
    // With no selected field present, the heading is left out as well and `out` stays as it was.
    if (!any) return;
    auto pad = [&](std::string_view text) {
        out += text;
        // `width` is at least the length of each text passed here, so the unsigned subtraction
        // cannot wrap.
        out.append(width + 2 - text.size(), ' ');
    };
    pad(kHeading);
    out += "Value\n";
    for (size_t i = 0; i < kSummaryFieldCount; ++i) {
        const auto field = static_cast<SummaryField>(i);
        if (!selection.SelectsField(field) || summary[field].form == SummaryValue::Form::kAbsent) continue;
        pad(kSummaryFieldNames[i]);
        const size_t at = out.size();
        AppendSummaryText(out, summary[field]);
        // One line per field, as the listing keeps its values.
        for (size_t k = at; k < out.size(); ++k)
            if (out[k] == '\n' || out[k] == '\r' || out[k] == '\t') out[k] = ' ';
        out += '\n';
    }
}

}  // namespace korbu

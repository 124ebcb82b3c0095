// The HTML and office HTML reports: rows, page parts, property blocks and
// the page, each filled from its template segment.
#include <array>
#include <vector>

#include "writers/companion_folder.h"
#include "writers/html_escape.h"
#include "writers/request_text.h"
#include "writers/saving.h"
#include "writers/url_path.h"

namespace vkb {

namespace {

// The limit equals the size of parts_, 25, so giving each layout code at most one position cannot
// run past that array.
constexpr int32_t kMaxLayoutCount = 25;
// Upper bound of the property loops; the request's counts are clamped to it before an array is
// indexed.
constexpr int32_t kMaxProperties = 24;
constexpr int kLines = 10;

// Layout codes: what part each one places.
constexpr int32_t kCodeHeader = 1;
constexpr int32_t kCodeThumbnail = 2;
constexpr int32_t kCodeColumnHeadings = 3;
constexpr int32_t kCodeRows = 4;
// Ten consecutive codes map to ten line fields by subtraction: code 7 places upperLines[2], and
// code 24 places lowerLines[9].
constexpr int32_t kCodeFirstUpperLine = 5;   // to 14
constexpr int32_t kCodeFirstLowerLine = 15;  // to 24
constexpr int32_t kCodeFooter = 25;

// The argument only views the text, so the string behind it has to live until the segment has been
// filled.
FormatArg Text(std::string_view text) {
    return FormatArg::Text(text);
}

std::string Fill(std::string_view segment, std::initializer_list<FormatArg> args) {
    std::string out;
    FillSegment(out, segment, std::span<const FormatArg>(args.begin(), args.size()));
    return out;
}

}  // namespace

// Called with add = 0 to drop the rows of the report before, then once per entry; without that
// first call old rows would stay in front of the new ones. A null entry adds nothing.
void CSaving::AddHtmlRow(const Entry* entry, const char (&kindNames)[5][128], int add) {
    if (!templateLoaded_) return;
    if (add == 0) {
        rows_.clear();
        return;
    }
    if (entry == nullptr) return;
    // EscapeHtml rewrites its argument in place, so it gets copies and the stored entry keeps its
    // text.
    std::string name(entry->name);
    std::string value(entry->value);
    EscapeHtml(name);
    EscapeHtml(value);
    const FormatArg args[] = {Text(FieldText(kindNames[KindIndex(entry->kind)])),
                              FormatArg::Number(entry->tag), Text(name), Text(value)};
    FillSegment(rows_, template_.Segment(kSlotRow), args);
}

// Fills the parts first, then deals them out by layout code. The rows must be collected before
// this call, because rows_ is copied here. A missing template or a bad layout count returns with
// parts_ untouched, while a thumbnail failure leaves all of parts_ empty.
int32_t CSaving::BuildPageParts(const HtmlReportRequest& request) {
    if (!templateLoaded_) return VKB_E_NO_TEMPLATE;
    if (request.layoutCount < 1 || request.layoutCount > kMaxLayoutCount) return VKB_E_LAYOUT;
    // Positions that the layout does not reach stay empty, but each still supplies one "%s" of the
    // page, so the argument count never depends on the layout.
    for (std::string& part : parts_) part.clear();

    const std::string header = Fill(template_.Segment(kSlotHeader),
                                    {Text(FieldText(request.header1)), Text(FieldText(request.header2))});

    std::string thumbnail;
    // Forgets an earlier placement, so that SavePage can only take back what this call placed.
    placedThumbnail_.reset();
    const std::string_view thumbnailSource = FieldText(request.thumbnailSource);
    const std::string_view thumbnailName = FieldText(request.thumbnailName);
    // Both fields are needed. With either one empty nothing is copied, and the thumbnail's layout
    // code places an empty part that still uses up a position.
    if (!thumbnailSource.empty() && !thumbnailName.empty()) {
        placedThumbnail_ = PlaceThumbnail(FieldText(request.folder), FieldText(request.fileName),
                                          thumbnailSource, thumbnailName);
        if (!placedThumbnail_) return VKB_E_COMPANION;
        // Path and name come from file names, which may hold quotes and
        // brackets that would end the attribute and start markup, and '%',
        // '#', '?' that a URL reads as its own.
        const std::string link = EscapeAttribute(PercentEncodePath(placedThumbnail_->relativePath));
        // The alternative text is shown and not followed as a link, so it is escaped for markup
        // but not percent-encoded.
        const std::string alt = EscapeAttribute(thumbnailName);
        // Height comes first and width last, in the "%d", "%s", "%s", "%d" order that the slot's
        // strict check demands.
        thumbnail =
            Fill(template_.Segment(kSlotThumbnail), {FormatArg::Number(request.thumbnailHeight), Text(link),
                                                     Text(alt), FormatArg::Number(request.thumbnailWidth)});
    }

    const auto& headings = request.columnHeadings;
    const std::string columnHeadings = Fill(template_.Segment(kSlotColumnHeadings),
                                            {Text(FieldText(headings[0])), Text(FieldText(headings[1])),
                                             Text(FieldText(headings[2])), Text(FieldText(headings[3]))});
    // All twenty lines are filled, whether or not the layout names them; the loop below only picks
    // from them.
    std::array<std::string, kLines> upperLines;
    std::array<std::string, kLines> lowerLines;
    for (int i = 0; i < kLines; ++i) {
        upperLines[i] = Fill(template_.Segment(kSlotUpperLine), {Text(FieldText(request.upperLines[i]))});
        lowerLines[i] = Fill(template_.Segment(kSlotLowerLine), {Text(FieldText(request.lowerLines[i]))});
    }
    const std::string footer = Fill(template_.Segment(kSlotFooter), {Text(FieldText(request.footer))});

    // Advances only for a known code, so unknown ones leave no gap: layout {1, 99, 4} puts the
    // header in parts_[0] and the rows in parts_[1]. A repeated code places its part again.
    size_t next = 0;
    for (int32_t j = 0; j < request.layoutCount; ++j) {
        const int32_t code = request.layout[j];
        const std::string* part = nullptr;
        if (code == kCodeHeader) {
            part = &header;
        } else if (code == kCodeThumbnail) {
            part = &thumbnail;
        } else if (code == kCodeColumnHeadings) {
            part = &columnHeadings;
        } else if (code == kCodeRows) {
            part = &rows_;
        } else if (code >= kCodeFirstUpperLine && code < kCodeFirstUpperLine + kLines) {
            part = &upperLines[code - kCodeFirstUpperLine];
        } else if (code >= kCodeFirstLowerLine && code < kCodeFirstLowerLine + kLines) {
            part = &lowerLines[code - kCodeFirstLowerLine];
        } else if (code == kCodeFooter) {
            part = &footer;
        }
        if (part != nullptr) parts_[next++] = *part;  // unknown codes take no position
    }
    return VKB_OK;
}

std::string CSaving::PropertyBlock(const HtmlReportRequest& request) const {
    std::string block;
    // A count of -3 gives no properties and a count of 30 gives the first 24.
    const int32_t count = ClampCount(request.propertyCount, kMaxProperties);
    for (int32_t i = 0; i < count; ++i) {
        const FormatArg args[] = {Text(FieldText(request.propertyNames[i])),
                                  Text(FieldText(request.propertyValues[i]))};
        FillSegment(block, template_.Segment(kSlotProperty), args);
    }
    return block;
}

// The form is checked before BuildPageParts, so a template of the wrong form is refused before a
// thumbnail is copied.
int32_t CSaving::WriteHtmlReport(const HtmlReportRequest& request, uint32_t encodingParameter) {
    if (!templateLoaded_) return VKB_E_NO_TEMPLATE;
    if (!template_.IsHtmlForm()) return VKB_E_TEMPLATE_FORM;
    if (const int32_t result = BuildPageParts(request); result != VKB_OK) return result;

    const std::string properties = PropertyBlock(request);
    // Title and properties plus the 25 parts make the 27 texts of the HTML page. The arguments are
    // views, so `properties` and parts_ must stay unchanged until the page is filled.
    std::vector<FormatArg> args = {Text(FieldText(request.title)), Text(properties)};
    for (const std::string& part : parts_) args.push_back(Text(part));
    output_.clear();
    FillSegment(output_, template_.Segment(kSlotPage), args);
    return SavePage(request, encodingParameter);
}

// Works like WriteHtmlReport, with two more blocks in front of the parts: 4 + 25 makes the 29
// texts of the office page.
int32_t CSaving::WriteOfficeReport(const OfficeReportRequest& request, uint32_t encodingParameter) {
    const HtmlReportRequest& html = request.html;
    if (!templateLoaded_) return VKB_E_NO_TEMPLATE;
    if (!template_.IsOfficeForm()) return VKB_E_TEMPLATE_FORM;
    if (const int32_t result = BuildPageParts(html); result != VKB_OK) return result;

    const std::string properties = PropertyBlock(html);
    std::string documentProperties;
    const int32_t documentCount = ClampCount(request.documentPropertyCount, kMaxProperties);
    for (int32_t i = 0; i < documentCount; ++i) {
        const std::string_view name = FieldText(request.documentPropertyNames[i]);
        // The name is passed twice because arguments are consumed strictly in order; a segment
        // cannot refer back to an earlier one.
        const FormatArg args[] = {Text(name), Text(FieldText(request.documentPropertyValues[i])), Text(name)};
        FillSegment(documentProperties, template_.Segment(kSlotDocumentProperty), args);
    }
    std::string customProperties;
    const int32_t customCount = ClampCount(request.customPropertyCount, kMaxProperties);
    for (int32_t i = 0; i < customCount; ++i) {
        const std::string_view name = FieldText(request.customPropertyNames[i]);
        // Name, type, value and the name again, matching the slot's four "%s".
        const FormatArg args[] = {Text(name), Text(FieldText(request.customPropertyTypes[i])),
                                  Text(FieldText(request.customPropertyValues[i])), Text(name)};
        FillSegment(customProperties, template_.Segment(kSlotCustomProperty), args);
    }

    std::vector<FormatArg> args = {Text(FieldText(html.title)), Text(properties), Text(documentProperties),
                                   Text(customProperties)};
    for (const std::string& part : parts_) args.push_back(Text(part));
    output_.clear();
    FillSegment(output_, template_.Segment(kSlotPage), args);
    return SavePage(html, encodingParameter);
}

int32_t CSaving::SavePage(const HtmlReportRequest& request, uint32_t encodingParameter) {
    const int32_t result =
        SaveReportText(FieldText(request.folder), FieldText(request.fileName), encodingParameter);
    // A page that is not there links nothing: what its attempt made goes.
    if (result != VKB_OK && placedThumbnail_) TakeBack(*placedThumbnail_);
    // Also dropped after success, so that a later failed save cannot take back the thumbnail of a
    // page that was written.
    placedThumbnail_.reset();
    return result;
}

}  // namespace vkb

/*
 * Chooses the section lengths for a page form by language and form id and copies them into a
 * library request. The lengths are constants, checked against their totals at compile time.
 */
#include "html_form.h"

namespace {

struct FormCut {
    int32_t total;
    int32_t sections[VKB_TEMPLATE_SLOTS];
};

// Section lengths as vkbrc pads the forms of each module; each total is the
// sum of its sections.
constexpr FormCut kHtmlJapanese = {1765, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 505}};
// Differs from the Japanese cut only in the last section, 494 instead of 505, and so by the same
// 11 in the total.
constexpr FormCut kHtmlOther = {1754, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494}};
constexpr FormCut kOfficeJapanese = {2183, {285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 874}};
constexpr FormCut kOfficeOther = {2171, {285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 862}};

constexpr bool AddsUp(const FormCut& cut) {
    int32_t sum = 0;
    for (int32_t section : cut.sections) sum += section;
    return sum == cut.total;
}
// Stops the build when a section is edited without its total, or the reverse.
static_assert(AddsUp(kHtmlJapanese) && AddsUp(kHtmlOther) && AddsUp(kOfficeJapanese) &&
              AddsUp(kOfficeOther));

}  // namespace

HtmlFormRequest MakeHtmlFormRequest(bool japanese, uint32_t formId) {
    const FormCut& cut = formId == kOfficeForm ? (japanese ? kOfficeJapanese : kOfficeOther)
                                               : (japanese ? kHtmlJapanese : kHtmlOther);
    HtmlFormRequest request{};
    request.resourceId = formId;
    request.totalSize = cut.total;
    for (int i = 0; i < VKB_TEMPLATE_SLOTS; ++i) request.partSizes[i] = cut.sections[i];
    return request;
}

/*
 * Builds a template request by copying one module's slot sizes out of the kFormSections table,
 * which is checked at compile time.
 */
#include "common/html_form_request.h"

#include <string_view>

#include "form_sections.h"

namespace vkbclient {

namespace {

// The copy loop below runs to VKB_TEMPLATE_SLOTS, so the table must have that many slots.
static_assert(kFormSections[0].slots.size() == VKB_TEMPLATE_SLOTS);

constexpr bool Holds(std::string_view module, uint32_t formId) {
    for (const FormSections& form : kFormSections)
        if (form.module == module && form.formId == formId) return true;
    return false;
}

// Both modules hold both forms; a build whose sources lose one stops here.
constexpr bool HasBothForms(std::string_view module) {
    return Holds(module, kHtmlForm) && Holds(module, kOfficeForm);
}
static_assert(HasBothForms("English") && HasBothForms("Japanese"),
              "langres/enu and langres/jpn must each hold form_64000.html and form_64001.html");

}  // namespace

HtmlFormRequest MakeHtmlFormRequest(bool japanese, uint32_t formId) {
    // The result is dereferenced unchecked, relying on the assertions above. Id 64005 would take
    // the sizes of 64000, yet resourceId stays 64005.
    const FormSections& form =
        *FindFormSections(japanese ? "Japanese" : "English", formId == kOfficeForm ? kOfficeForm : kHtmlForm);
    HtmlFormRequest request{};
    request.resourceId = formId;
    request.totalSize = form.total;
    for (int i = 0; i < VKB_TEMPLATE_SLOTS; ++i) request.partSizes[i] = form.slots[i];
    return request;
}

}  // namespace vkbclient

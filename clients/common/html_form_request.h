#pragma once

// The LoadHtmlTemplate request that installs a page template of a language
// module, cut into the slots that module's build gives it.

#include <cstdint>

#include "vkbcore.h"

namespace vkbclient {

inline constexpr uint32_t kHtmlForm = 64000;    // the HTML report's page
inline constexpr uint32_t kOfficeForm = 64001;  // the office HTML report's page

// The request that installs form `formId` of the Japanese or the English
// module. Any id but the office form's is cut like the HTML form: the
// request names the id it was given, and the library refuses what its
// module does not hold.
HtmlFormRequest MakeHtmlFormRequest(bool japanese, uint32_t formId);

}  // namespace vkbclient

#pragma once

#include <cstdint>

#include "vkbcore.h"

// Page forms of the language modules and how they are cut into sections.
inline constexpr uint32_t kHtmlForm = 64000;    // the HTML report's page
inline constexpr uint32_t kOfficeForm = 64001;  // the office HTML report's page

// The request that installs form `formId`. The two modules' forms differ only
// in the length of their last section; any id but the office form's is cut
// like the HTML form.
HtmlFormRequest MakeHtmlFormRequest(bool japanese, uint32_t formId);

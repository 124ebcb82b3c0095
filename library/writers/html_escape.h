#pragma once

#include <string>

namespace vkb {

// Entity-escapes a text for a page's row: first every entity of the table
// becomes its character (so an escaped text is not escaped twice), then
// every character of the table becomes its entity.
void EscapeHtml(std::string& text);

}  // namespace vkb

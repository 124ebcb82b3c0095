#pragma once

#include <string>

namespace vkb {

// Entity-escapes a text for a page's row, in one pass: "&", "<", ">" and
// '"' become "&amp;", "&lt;", "&gt;" and "&quot;"; every other character is
// copied as it is. An entity already in the text is text like any other (a
// value "&lt;" shows as "&lt;"), so the page shows what the listing shows.
void EscapeHtml(std::string& text);

}  // namespace vkb

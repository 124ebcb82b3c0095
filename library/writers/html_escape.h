#pragma once

#include <string>
#include <string_view>

namespace vkb {

// Entity-escapes a text for a page's row, in one pass: "&", "<", ">" and
// '"' become "&amp;", "&lt;", "&gt;" and "&quot;"; every other character is
// copied as it is. An entity already in the text is text like any other (a
// value "&lt;" shows as "&lt;"), so the page shows what the listing shows.
void EscapeHtml(std::string& text);

// A text made safe inside an attribute value, quoted with either quote, and
// inside element text: "&", "<", ">", '"' and "'" become "&amp;", "&lt;",
// "&gt;", "&quot;" and "&#39;".
std::string EscapeAttribute(std::string_view text);

}  // namespace vkb

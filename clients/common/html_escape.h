#pragma once

// The library inserts the texts of an HTML report request as markup, as they
// stand: a text that comes from the file system or from the photograph must
// be escaped first, or a file named "a<b.jpg" breaks the page.

#include <string>
#include <string_view>

namespace vkbclient {

// `text` with &, <, > and " replaced by &amp;, &lt;, &gt; and &quot;; every
// other byte as it is.
std::string EscapeHtml(std::string_view text);

}  // namespace vkbclient

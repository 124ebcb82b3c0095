#pragma once

#include <string>
#include <string_view>

namespace vkb {

// A relative path as a URL path that reaches exactly the file it names:
// every byte but the letters, the digits, "-._~", "!$&'()*+,;=", '@' and the
// separator '/' is written as %XX. So '%', '#', '?' and spaces in a name
// stand for themselves instead of starting an escape, a fragment or a query;
// ':' cannot make the first segment read as a scheme (javascript:); a
// backslash is a character of the name, not a separator; and the bytes of a
// UTF-8 name, or of one that is no UTF-8 at all, arrive unchanged. What
// stays may still need escaping for the markup it goes into.
std::string PercentEncodePath(std::string_view path);

}  // namespace vkb

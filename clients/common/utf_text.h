#pragma once

// Text for the library's UTF-16 parameters (paths, module names).

#include <string>
#include <string_view>

namespace vkbclient {

// UTF-8 to UTF-16. File names on Linux are bytes: a sequence that is not
// UTF-8 becomes U+FFFD rather than stop the conversion.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace vkbclient

#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::u16string ToUtf16(std::string_view text);

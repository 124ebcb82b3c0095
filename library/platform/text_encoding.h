#pragma once

#include <string>
#include <string_view>

namespace vkb {

// UTF-8 is the narrow encoding of this platform: it plays the part of both
// code pages a narrow text can be in. Bytes that are not valid UTF-8 (or
// unpaired surrogates in UTF-16) become U+FFFD.

// The NUL-terminated UTF-16 text at `text`; empty for a null pointer.
std::string Utf16ToUtf8(const char16_t* text);
std::string Utf16ToUtf8(std::u16string_view text);
// The same into `out`, replacing what it held and reusing its room: for the
// path of every Open, which would otherwise cost an allocation each time.
void Utf16ToUtf8(const char16_t* text, std::string& out);

std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace vkb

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

// Whether `text` is valid UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF), which a round trip through UTF-16 leaves as it is.
bool IsValidUtf8(std::string_view text);
// `text` with each invalid sequence made U+FFFD: what the round trip through
// UTF-16 gives, without its two copies.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace vkb

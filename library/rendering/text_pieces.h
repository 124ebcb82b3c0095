#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text_source.h"
#include "rendering/bounded_text.h"

namespace vkb {

class ValueArray;

// The text of string `id` of the language module, cut to the text's
// capacity; a string the module lacks gives an empty text. A string is taken
// up to its first NUL, as a zero-terminated resource string would be.
template <size_t N>
void LoadText(const TextSource& texts, uint16_t id, BoundedText<N>& out) {
    out.Clear();
    if (const auto text = texts.FindText(id)) out.Append(*text);
}

// Cuts the two-character separator that ends a joined text (only from a
// text longer than one character).
template <size_t N>
void DropTrailingSeparator(BoundedText<N>& text) {
    if (text.size() > 1) text.CutBack(2);
}

// The length of `text` without its trailing blanks (0x20 only). A text of one
// or two characters keeps its length, blank or not.
size_t TrimmedLength(std::string_view text);

template <size_t N>
void TrimTrailingSpaces(BoundedText<N>& text) {
    text.SetLength(TrimmedLength(text.view()));
}

// The converted bytes as a text: up to the first NUL, trailing blanks
// trimmed, at most 65535 characters.
void CopyTrimmed(const ValueArray& bytes, ValueText& out);

}  // namespace vkb

#pragma once

#include <cstddef>
#include <string_view>

// Copies `text` into a fixed text field of a request, NUL-terminated. A text
// too long for the field is cut at the last whole UTF-8 character that fits,
// so the field never ends in half a character.
void CopyTextField(char* field, size_t fieldSize, std::string_view text);

template <size_t N>
void CopyField(char (&field)[N], std::string_view text) {
    CopyTextField(field, N, text);
}

// Whether `text` fits a field of N bytes whole.
template <size_t N>
bool FitsField(const char (&)[N], std::string_view text) {
    return text.size() < N;
}

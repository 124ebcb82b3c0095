#include "rendering/text_pieces.h"

#include "exif/value_array.h"

namespace vkb {

size_t TrimmedLength(std::string_view text) {
    if (text.size() <= 2) return text.size();
    size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

void CopyTrimmed(const ValueArray& bytes, ValueText& out) {
    out.Clear();
    // The stored bytes end with the NUL the walk adds; anything past them
    // reads as zero, so the text ends within them.
    const auto stored = bytes.StoredBytes();
    const auto* begin = reinterpret_cast<const char*>(stored.data());
    const void* nul = std::memchr(begin, '\0', stored.size());
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : stored.size();
    const std::string_view text(begin, length);
    out.Append(text.substr(0, TrimmedLength(text)));
}

}  // namespace vkb

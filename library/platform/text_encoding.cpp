#include "platform/text_encoding.h"

#include <utf8.h>

#include <iterator>

namespace vkb {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

namespace {

void AppendUtf8(std::u16string_view text, std::string& out) {
    // utfcpp's utf16to8 throws on an unpaired surrogate; decode pairs here
    // and let utfcpp encode, so that a lone surrogate becomes U+FFFD.
    // Most paths are ASCII: they are copied straight, in one pass that
    // stops at the first other character.
    const size_t start = out.size();
    out.resize(start + text.size());
    char* const copy = out.data() + start;
    size_t ascii = 0;
    for (; ascii < text.size() && text[ascii] < 0x80; ++ascii) copy[ascii] = static_cast<char>(text[ascii]);
    if (ascii == text.size()) return;
    out.resize(start + ascii);
    auto sink = std::back_inserter(out);
    for (size_t i = ascii; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        sink = utf8::unchecked::append(static_cast<uint32_t>(c), sink);
    }
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* text) {
    if (text == nullptr) return {};
    return Utf16ToUtf8(std::u16string_view(text));
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(text, out);
    return out;
}

void Utf16ToUtf8(const char16_t* text, std::string& out) {
    out.clear();
    if (text != nullptr) AppendUtf8(std::u16string_view(text), out);
}

std::u16string Utf8ToUtf16(std::string_view text) {
    const std::string valid = ReplaceInvalidUtf8(text);
    std::u16string out;
    out.reserve(valid.size());
    utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

bool IsValidUtf8(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), kReplacement);
    return valid;
}

}  // namespace vkb

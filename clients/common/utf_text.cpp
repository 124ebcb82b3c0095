/*
 * Converts text to UTF-16, repairing a copy first if needed.
 */
#include "common/utf_text.h"

#include <iterator>

#include <utf8.h>

namespace vkbclient {

std::u16string Utf8ToUtf16(std::string_view text) {
    // utf8to16 throws on invalid input, hence the check.
    if (utf8::is_valid(text.begin(), text.end())) return utf8::utf8to16(text);
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    return utf8::utf8to16(valid);
}

}  // namespace vkbclient

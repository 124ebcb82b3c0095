/*
 * Decodes UTF-16 units one character at a time and appends each as UTF-8, stopping at a zero unit,
 * the unit limit or a full text.
 */
#include "rendering/utf16_text.h"

#include <utf8.h>

#include "exif/value_array.h"

namespace vkb {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

void AppendUtf16(const ValueArray& bytes, uint64_t at, uint64_t units, Endian endian, ValueText& out) {
    auto unitAt = [&bytes, at, endian](uint64_t i) -> uint32_t { return bytes.Bytes16(at + 2 * i, endian); };
    // Units past the bytes read are zero, so the loop ends within them
    // whatever count the entry claims.
    for (uint64_t i = 0; i < units; ++i) {
        uint32_t c = unitAt(i);
        if (c == 0) break;
        if (utf8::internal::is_lead_surrogate(c) && i + 1 < units &&
            utf8::internal::is_trail_surrogate(unitAt(i + 1))) {
            // The sum relies on unsigned 32-bit wraparound: D83D DE00 gives 0x361D200, and adding
            // the offset 0xFCA02400 leaves 0x1F600.
            c = (c << 10) + unitAt(i + 1) + utf8::internal::SURROGATE_OFFSET;
            ++i;
        } else if (utf8::internal::is_surrogate(c)) {
            c = kReplacement;
        }
        char encoded[4];
        const char* end = utf8::unchecked::append(c, encoded);
        const size_t length = static_cast<size_t>(end - encoded);
        // Checked for the whole character before its first byte goes out, as the bytewise appends
        // below could otherwise split it.
        if (out.size() + length > ValueText::kMaxLength) return;
        for (const char* byte = encoded; byte != end; ++byte) out.Append(*byte);
    }
}

}  // namespace vkb

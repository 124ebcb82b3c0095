#include <utf8.h>

#include <cstring>

#include "exif/value_array.h"
#include "rendering/byte_rules.h"
#include "rendering/render_bytes.h"
#include "rendering/text_pieces.h"

namespace vkb {

namespace {

constexpr size_t kCodeLength = 8;
constexpr uint32_t kReplacement = 0xFFFD;

bool HasCode(const ValueArray& bytes, std::string_view code) {
    for (size_t i = 0; i < kCodeLength; ++i)
        if (bytes.Byte(i) != static_cast<uint8_t>(code[i])) return false;
    return true;
}

// The bytes after the code up to the first zero byte, as they are.
void CopyText(const ValueArray& bytes, ValueText& out) {
    const auto stored = bytes.StoredBytes();
    if (stored.size() <= kCodeLength) return;
    const auto* begin = reinterpret_cast<const char*>(stored.data()) + kCodeLength;
    const size_t size = stored.size() - kCodeLength;
    const void* nul = std::memchr(begin, '\0', size);
    out.Append(
        std::string_view(begin, nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : size));
}

// UTF-16 code units up to the first zero unit, as UTF-8. A byte order mark
// (FE FF or FF FE) in the first unit says the order and is not shown;
// without one the units are in the file's byte order, as writers that put
// no mark write them. A lone surrogate becomes U+FFFD. Only whole characters
// are written: the text ends before the first one that does not fit.
void ConvertUtf16(uint32_t count, const ValueArray& bytes, ByteOrder order, ValueText& out) {
    const uint64_t units = count > kCodeLength ? (count - kCodeLength) / 2 : 0;
    Endian endian = EndianOf(order);
    uint64_t first = 0;
    if (units > 0) {
        // A byte order mark in the first unit says the order of the rest.
        const uint16_t mark = bytes.Bytes16(kCodeLength, Endian::kBig);
        if (mark == 0xFEFF || mark == 0xFFFE) {
            endian = mark == 0xFEFF ? Endian::kBig : Endian::kLittle;
            first = 1;
        }
    }
    auto unitAt = [&bytes, endian](uint64_t i) -> uint32_t {
        return bytes.Bytes16(kCodeLength + 2 * i, endian);
    };
    // Units past the bytes read are zero, so the loop ends within them.
    for (uint64_t i = first; i < units; ++i) {
        uint32_t c = unitAt(i);
        if (c == 0) break;
        if (utf8::internal::is_lead_surrogate(c) && i + 1 < units &&
            utf8::internal::is_trail_surrogate(unitAt(i + 1))) {
            c = (c << 10) + unitAt(i + 1) + utf8::internal::SURROGATE_OFFSET;
            ++i;
        } else if (utf8::internal::is_surrogate(c)) {
            c = kReplacement;
        }
        char encoded[4];
        const char* end = utf8::unchecked::append(c, encoded);
        const size_t length = static_cast<size_t>(end - encoded);
        if (out.size() + length > ValueText::kMaxLength) break;
        for (const char* byte = encoded; byte != end; ++byte) out.Append(*byte);
    }
}

}  // namespace

void RenderUserComment(uint32_t count, const ValueArray& bytes, ByteOrder order, ValueText& out) {
    out.Clear();
    if (HasCode(bytes, kCodeJis) || HasCode(bytes, kCodeAscii)) {
        CopyText(bytes, out);
    } else if (HasCode(bytes, kCodeUnicode)) {
        ConvertUtf16(count, bytes, order, out);
    } else {
        return;  // undefined or unknown code: no text
    }
    TrimTrailingSpaces(out);
}

}  // namespace vkb

#include <cstring>

#include "exif/value_array.h"
#include "rendering/byte_rules.h"
#include "rendering/render_bytes.h"
#include "rendering/text_pieces.h"
#include "rendering/utf16_text.h"

namespace vkb {

namespace {

constexpr size_t kCodeLength = 8;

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
// no mark write them.
void ConvertUtf16(uint32_t count, const ValueArray& bytes, ByteOrder order, ValueText& out) {
    const uint64_t units = count > kCodeLength ? (count - kCodeLength) / 2 : 0;
    Endian endian = EndianOf(order);
    uint64_t first = 0;
    if (units > 0) {
        const uint16_t mark = bytes.Bytes16(kCodeLength, Endian::kBig);
        if (mark == 0xFEFF || mark == 0xFFFE) {
            endian = mark == 0xFEFF ? Endian::kBig : Endian::kLittle;
            first = 1;
        }
    }
    AppendUtf16(bytes, kCodeLength + 2 * first, units - first, endian, out);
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

#include "rendering/render_bytes.h"

#include "exif/tags.h"
#include "exif/value_array.h"
#include "rendering/byte_rules.h"
#include "rendering/lists.h"
#include "rendering/text_pieces.h"
#include "rendering/utf16_text.h"

namespace vkb {

namespace {

// The first byte taken as the character with that code point (Latin-1) is
// a letter or a digit by Unicode: A-Z, a-z, 0-9, ª µ º and the Latin-1
// letters À to ÿ but × and ÷. Many UTF-8 lead bytes are such letters, so a
// text that starts with an accented or Japanese character is copied too.
bool IsLetterOrDigit(uint8_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

void RenderGenericBytes(uint16_t type, uint32_t count, const ValueArray& bytes, ValueText& out) {
    if (type == kTypeAscii || IsLetterOrDigit(bytes.Byte(0))) {
        CopyTrimmed(bytes, out);
    } else {
        AppendList(out, ByteItem::kHex, count, bytes);
    }
}

// "2.2.0.0 ", the blank included.
void RenderGpsVersion(const ValueArray& bytes, ValueText& out) {
    for (int i = 0; i < 4; ++i) {
        out.AppendUnsigned(bytes.Byte(i));
        out.Append(i < 3 ? '.' : ' ');
    }
}

// "0220" → "2.20": a leading "0" is skipped, a "." goes before the third
// digit. A zero byte ends the text, as it ends a stored short version.
void RenderVersionDigits(const ValueArray& bytes, ValueText& out) {
    char sequence[5];
    size_t n = 0;
    if (bytes.Byte(0) != '0') sequence[n++] = static_cast<char>(bytes.Byte(0));
    sequence[n++] = static_cast<char>(bytes.Byte(1));
    sequence[n++] = '.';
    sequence[n++] = static_cast<char>(bytes.Byte(2));
    sequence[n++] = static_cast<char>(bytes.Byte(3));
    for (size_t i = 0; i < n && sequence[i] != '\0'; ++i) out.Append(sequence[i]);
}

// Component names run together: 1, 2, 3, 0 → "YCbCr".
void RenderComponents(uint32_t count, const ValueArray& bytes, const TextSource& texts, ValueText& out) {
    // Bytes past the ones read are 0 and add nothing.
    const uint64_t stored = bytes.StoredBytes().size();
    const uint64_t n = count < stored ? count : stored;
    ShortText name;
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t component = bytes.Byte(i);
        if (component < 1 || component > 6) continue;
        LoadText(texts, kComponentTexts[component], name);
        if (!out.Append(name)) return;
    }
}

// "2, 2; red, green, green, blue": the repeat counts (big-endian 16-bit,
// whatever the file's order), then the colour names in a 31-character list.
void RenderCfaPattern(uint32_t count, const ValueArray& bytes, const TextSource& texts, ValueText& out) {
    const uint32_t horizontal = bytes.Bytes16(0, Endian::kBig);
    const uint32_t vertical = bytes.Bytes16(2, Endian::kBig);
    ShortText colours;
    ShortText name;
    // Every colour adds at least its ", ", so the list is full after at most
    // 16 colours, whatever the count.
    for (uint64_t i = 4; i < count; ++i) {
        const uint8_t code = bytes.Byte(i);
        const uint16_t id = code < std::size(kCfaColourTexts) ? kCfaColourTexts[code] : kCfaOtherColourText;
        LoadText(texts, id, name);
        if (!colours.Append(name) || !colours.Append(", ")) break;
    }
    out.AppendUnsigned(horizontal);
    out.Append(", ");
    out.AppendUnsigned(vertical);
    out.Append("; ");
    out.Append(colours);
    DropTrailingSeparator(out);
}

// The Windows Explorer properties: UTF-16 code units, little-endian whatever
// the file's byte order, up to the zero unit that ends them or the end of
// the value. Unlike the UserComment they have no character code and no byte
// order mark.
void RenderWindowsText(uint32_t count, const ValueArray& bytes, ValueText& out) {
    AppendUtf16(bytes, 0, count / 2, Endian::kLittle, out);
}

// The rule of a GPS directory's tag, if it has one and the value fits it.
bool RenderGpsByteRule(uint16_t tag, const ValueArray& bytes, const TextSource& texts, ValueText& out) {
    if (tag == kTagGpsVersionId) {
        RenderGpsVersion(bytes, out);
        return true;
    }
    if (const auto id = FindTextId(kGpsByteValueTextsTable, tag, bytes.Byte(0))) {
        LoadText(texts, *id, out);
        return true;
    }
    return false;
}

// The rule of an image directory's tag, if it has one and the value fits it.
bool RenderByteRule(uint16_t tag, uint16_t type, uint32_t count, const ValueArray& bytes, ByteOrder order,
                    const TextSource& texts, ValueText& out) {
    switch (tag) {
        case kTagOecf:
        case kTagSpatialFrequencyResponse:
            RenderColumnTable(type, bytes, count, out);
            return true;
        case kTagExifVersion:
        case kTagFlashpixVersion:
            RenderVersionDigits(bytes, out);
            return true;
        case kTagComponentsConfiguration:
            RenderComponents(count, bytes, texts, out);
            return true;
        case kTagUserComment:
            RenderUserComment(count, bytes, order, out);
            return true;
        case kTagCfaPattern:
            RenderCfaPattern(count, bytes, texts, out);
            return true;
        case kTagXpTitle:
        case kTagXpComment:
        case kTagXpAuthor:
        case kTagXpKeywords:
        case kTagXpSubject:
            // Stored as another type they are not this text: the generic rule.
            if (type != kTypeByte) return false;
            RenderWindowsText(count, bytes, out);
            return true;
        default:
            if (const auto id = FindTextId(kByteValueTextsTable, tag, bytes.Byte(0))) {
                LoadText(texts, *id, out);
                return true;
            }
            return false;
    }
}

}  // namespace

void RenderByteValue(IfdKind directory, uint16_t tag, uint16_t type, uint32_t count, const ValueArray& bytes,
                     ByteOrder order, const TextSource& texts, ValueText& out) {
    out.Clear();
    if (count == 0) return;
    switch (directory) {
        case kIfdInteroperability:
            break;
        case kIfdGps:
            if (RenderGpsByteRule(tag, bytes, texts, out)) return;
            break;
        default:
            if (RenderByteRule(tag, type, count, bytes, order, texts, out)) return;
            break;
    }
    RenderGenericBytes(type, count, bytes, out);
}

}  // namespace vkb

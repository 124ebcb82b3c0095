#include "writers/report_encoding.h"

#include <span>

#include "platform/endian.h"
#include "platform/text_encoding.h"

namespace vkb {

namespace {

// A hexadecimal digit from the low 8 bits of a UTF-16 code unit; anything
// that is not a digit counts as 0.
uint8_t HexDigit(char16_t unit) {
    const auto c = static_cast<uint8_t>(unit & 0xFF);
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return 0;
}

std::string Utf16Bytes(std::u16string_view units, Endian endian) {
    std::string out(units.size() * 2, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(out.data());
    for (size_t i = 0; i < units.size(); ++i)
        Encode<uint16_t>(units[i], std::span<uint8_t, 2>(bytes + 2 * i, 2), endian);
    return out;
}

// Pairs of digits become bytes; a byte of 0 ends the output, and a last
// digit without a partner is the high digit of its byte.
std::string HexBytes(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() / 2 + 1);
    for (size_t i = 0; i < units.size(); i += 2) {
        const uint8_t high = HexDigit(units[i]);
        const uint8_t low = i + 1 < units.size() ? HexDigit(units[i + 1]) : 0;
        const auto byte = static_cast<uint8_t>(high * 16 + low);
        if (byte == 0) break;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace

bool IsDefinedEncoding(uint32_t encodingParameter) {
    const uint32_t code = encodingParameter & 0xFF;
    return code <= kEncodingUtf16Le || code == kEncodingHex;
}

EncodingChoice ChooseEncoding(uint32_t encodingParameter) {
    const uint32_t code = encodingParameter & 0xFF;
    EncodingChoice choice;
    if (IsDefinedEncoding(encodingParameter)) choice.encoding = static_cast<TextEncoding>(code);
    choice.writeBom = code >= kEncodingUtf8 && code <= kEncodingUtf16Le && (encodingParameter >> 8) != 1;
    return choice;
}

std::string_view ByteOrderMark(TextEncoding encoding) {
    switch (encoding) {
        case kEncodingUtf8:
            return "\xEF\xBB\xBF";
        case kEncodingUtf16Be:
            return "\xFE\xFF";
        case kEncodingUtf16Le:
            return "\xFF\xFE";
        default:
            return {};
    }
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
    // Every encoding starts from the text's UTF-16 form, so that bytes that
    // are not valid UTF-8 come out as U+FFFD in each of them alike.
    switch (encoding) {
        case kEncodingAnsi:
        case kEncodingUtf8:
            // The round trip through UTF-16 changes only invalid sequences.
            return ReplaceInvalidUtf8(text);
        case kEncodingUtf16Be:
            return Utf16Bytes(Utf8ToUtf16(text), Endian::kBig);
        case kEncodingUtf16Le:
            return Utf16Bytes(Utf8ToUtf16(text), Endian::kLittle);
        case kEncodingHex:
            return HexBytes(Utf8ToUtf16(text));
        default:
            return {};
    }
}

}  // namespace vkb

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vkb {

// The encodings a report file can be written in. Any other code is refused:
// it has no bytes, and a report written in it would be an empty file that
// replaced the one before.
enum TextEncoding : uint32_t {
    kEncodingAnsi = 0,     // the narrow text as it is (UTF-8 on this platform)
    kEncodingUtf8 = 1,     // UTF-8, mark EF BB BF
    kEncodingUtf16Be = 2,  // UTF-16 high byte first, mark FE FF
    kEncodingUtf16Le = 3,  // UTF-16 low byte first, mark FF FE
    kEncodingHex = 6,      // the text read as pairs of hexadecimal digits
    kEncodingNone = 255,   // closed, or a code without bytes
};

// What a 12-bit encoding parameter asks for: bits 0-7 the encoding, and the
// value 1 in bits 8-11 suppresses the byte order mark.
struct EncodingChoice {
    TextEncoding encoding = kEncodingNone;
    bool writeBom = false;
};
EncodingChoice ChooseEncoding(uint32_t encodingParameter);

// Whether bits 0-7 of an encoding parameter name one of the encodings above.
bool IsDefinedEncoding(uint32_t encodingParameter);

// The byte order mark of an encoding; empty for those that have none.
std::string_view ByteOrderMark(TextEncoding encoding);

// The bytes that stand for a narrow text in an encoding.
std::string EncodeText(std::string_view text, TextEncoding encoding);

}  // namespace vkb

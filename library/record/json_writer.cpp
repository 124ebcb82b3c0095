#include "record/json_writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vkb {

namespace {

// What a byte below 0x80 needs: 0 nothing, 1 a \u escape, or the letter of
// its short escape.
constexpr auto kEscapes = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 1;
    // DEL too: a line read on a terminal must not carry it.
    table[0x7F] = 1;
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

constexpr char kHexDigits[] = "0123456789abcdef";

// The two hexadecimal digits of every byte.
constexpr auto kHexPairs = [] {
    std::array<char, 512> table{};
    for (int b = 0; b < 256; ++b) {
        table[2 * b] = kHexDigits[b >> 4];
        table[2 * b + 1] = kHexDigits[b & 0xF];
    }
    return table;
}();

// The range the second byte of a sequence must fall in, by its lead byte
// (Unicode table 3-7): the narrow ranges after E0, ED, F0 and F4 keep out
// overlong forms, surrogates and code points past U+10FFFF. Every later
// byte is 0x80 to 0xBF.
struct Lead {
    uint8_t length;  // 0: not a lead byte
    uint8_t low, high;
};

constexpr Lead LeadOf(uint8_t c) {
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Words are put together and taken apart in the machine's order, which on
// this platform's x86-64 is little-endian: the first byte is the lowest.
static_assert(std::endian::native == std::endian::little);

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

constexpr uint64_t HasZeroByte(uint64_t v) {
    return (v - kOnes) & ~v & kHighs;
}

// Whether any of the eight bytes of `v` needs more than a copy: a byte of
// 0x80 or more, a control character, DEL, '"' or '\'.
constexpr bool NeedsCare(uint64_t v) {
    return ((v & kHighs) | HasZeroByte(v & (kOnes * 0x60)) | HasZeroByte(v ^ (kOnes * '"')) |
            HasZeroByte(v ^ (kOnes * '\\')) | HasZeroByte(v ^ (kOnes * 0x7F))) != 0;
}

// The bidirectional embeddings, overrides and isolates, U+202A to U+202E
// and U+2066 to U+2069, by the three bytes of their UTF-8.
constexpr bool IsBidiControl(uint8_t lead, uint8_t second, uint8_t third) {
    return lead == 0xE2 && ((second == 0x80 && third >= 0xAA && third <= 0xAE) ||
                            (second == 0x81 && third >= 0xA6 && third <= 0xA9));
}

}  // namespace

void TextBuffer::Grow(size_t n) {
    size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity - size_ < n) capacity *= 2;
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

char* WriteJsonEscaped(char* out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // Eight bytes at a time while none needs care: most texts are ASCII
        // without quotes or control characters, and go through here whole.
        // The last few bytes of a text are looked at as one word too, padded
        // with letters, which need no care.
        const size_t left = size - i;
        uint64_t word;
        if (left >= 8) {
            std::memcpy(&word, bytes + i, 8);
        } else {
            // Put together in a register: bytes written to memory and read
            // back as a word cost a stalled load.
            word = (kOnes * 'A') << (8 * left);
            for (size_t k = 0; k < left; ++k) word |= uint64_t{bytes[i + k]} << (8 * k);
        }
        if (!NeedsCare(word)) {
            const size_t n = left < 8 ? left : 8;
            std::memcpy(out, &word, 8);  // the room has 8 bytes to spare
            out += n;
            i += n;
            continue;
        }
        const uint8_t c = bytes[i];
        if (c < 0x80) {
            const char escape = kEscapes[c];
            if (escape == 0) {
                *out++ = static_cast<char>(c);
            } else if (escape == 1) {
                const char unicode[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
                std::memcpy(out, unicode, 6);
                out += 6;
            } else {
                *out++ = '\\';
                *out++ = escape;
            }
            ++i;
            continue;
        }
        // A sequence is copied whole when every byte falls in its range;
        // otherwise what was read of it becomes one replacement and the
        // byte that broke it is read again, as the start of what follows.
        const Lead lead = LeadOf(c);
        size_t n = 1;
        if (lead.length != 0) {
            for (; n < lead.length && i + n < size; ++n) {
                const uint8_t next = bytes[i + n];
                const uint8_t low = n == 1 ? lead.low : 0x80, high = n == 1 ? lead.high : 0xBF;
                if (next < low || next > high) break;
            }
        }
        if (lead.length == 2 && n == 2 && c == 0xC2 && bytes[i + 1] <= 0x9F) {
            // A C1 control (U+0080 to U+009F), which some terminals obey,
            // is escaped as the C0 ones are.
            const uint8_t code = bytes[i + 1];
            const char unicode[6] = {'\\', 'u', '0', '0', kHexDigits[code >> 4], kHexDigits[code & 0xF]};
            std::memcpy(out, unicode, 6);
            out += 6;
        } else if (n == 3 && IsBidiControl(c, bytes[i + 1], bytes[i + 2])) {
            // A bidirectional control turns the text after it round on a
            // terminal (a name that shows as "gpj.exe" ending in "exe.jpg"):
            // escaped, so that a line shows what it holds.
            const uint32_t code = (uint32_t{c} & 0x0F) << 12 | (uint32_t{bytes[i + 1]} & 0x3F) << 6 |
                                  (uint32_t{bytes[i + 2]} & 0x3F);
            const char unicode[6] = {'\\',
                                     'u',
                                     kHexDigits[code >> 12],
                                     kHexDigits[(code >> 8) & 0xF],
                                     kHexDigits[(code >> 4) & 0xF],
                                     kHexDigits[code & 0xF]};
            std::memcpy(out, unicode, 6);
            out += 6;
        } else if (lead.length != 0 && n == lead.length) {
            std::memcpy(out, bytes + i, n);
            out += n;
        } else {
            std::memcpy(out, "\xEF\xBF\xBD", 3);
            out += 3;
        }
        i += n;
    }
    return out;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    char* begin = out_.Room(6 * text.size() + 8 + 2);
    char* end = begin;
    *end++ = '"';
    end = WriteJsonEscaped(end, text);
    *end++ = '"';
    out_.Advance(static_cast<size_t>(end - begin));
    return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
    char* at = out_.Room(24);
    out_.Advance(static_cast<size_t>(WriteInteger(at, value) - at));
    return *this;
}

JsonWriter& JsonWriter::Real(double value) {
    if (!std::isfinite(value)) return Literal("null");
    return Number({vkb::Number::Form::kDouble, 0, value});
}

JsonWriter& JsonWriter::Number(const vkb::Number& number) {
    char* at = out_.Room(kNumberRoom);
    out_.Advance(static_cast<size_t>(WriteNumber(at, number) - at));
    return *this;
}

JsonWriter& JsonWriter::HexString(std::span<const uint8_t> bytes, size_t size) {
    const size_t stored = bytes.size() < size ? bytes.size() : size;
    char* begin = out_.Room(2 * size + 2);
    char* hex = begin;
    *hex++ = '"';
    for (const uint8_t b : bytes.first(stored)) {
        std::memcpy(hex, &kHexPairs[2 * b], 2);
        hex += 2;
    }
    if (size > stored) {
        std::memset(hex, '0', 2 * (size - stored));
        hex += 2 * (size - stored);
    }
    *hex++ = '"';
    out_.Advance(static_cast<size_t>(hex - begin));
    return *this;
}

}  // namespace vkb

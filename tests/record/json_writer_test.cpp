// The streaming writer's strings beside the JSON library's replacing
// serializer, which korbu's lines used before: the same escapes and the
// same replacement of whatever is not UTF-8, byte for byte, over edge cases
// and many random texts; and lines that read back.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "record/json_writer.h"

namespace {

std::string Ours(const std::string& text) {
    vkb::TextBuffer buffer;
    vkb::JsonWriter(buffer).String(text);
    return std::string(buffer.view());
}

// The serializer's text, with DEL, the C1 controls and the bidirectional
// ones escaped as korbu's lines escape them (the serializer leaves them,
// and terminals obey them). Its output is valid UTF-8, so a C2 byte before
// 80 to 9F is such a control, and E2 80 AA to AE or E2 81 A6 to A9 a
// bidirectional one.
std::string Theirs(const std::string& text) {
    const std::string dumped =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string escaped;
    for (size_t i = 0; i < dumped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(dumped[i]);
        const auto next = i + 1 < dumped.size() ? static_cast<unsigned char>(dumped[i + 1]) : 0;
        if (byte == 0x7F) {
            escaped += "\\u007f";
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escaped += "\\u00";
            escaped += kDigits[next >> 4];
            escaped += kDigits[next & 0xF];
            ++i;
        } else if (const auto third = i + 2 < dumped.size() ? static_cast<unsigned char>(dumped[i + 2]) : 0;
                   byte == 0xE2 && ((next == 0x80 && third >= 0xAA && third <= 0xAE) ||
                                    (next == 0x81 && third >= 0xA6 && third <= 0xA9))) {
            escaped += next == 0x80 ? "\\u202" : "\\u206";
            escaped += kDigits[third & 0xF];
            i += 2;
        } else {
            escaped += static_cast<char>(byte);
        }
    }
    return escaped;
}

// The text in ASCII, for messages.
std::string Shown(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

TEST(JsonWriter, StringsAsTheReplacingSerializerWritesThem) {
    const std::string cases[] = {
        "",
        "Canon EOS 40D",
        "a \"quoted\" \\ text",
        std::string("\x00\x01\x1F\x7F", 4),
        "\b\f\n\r\t",
        "メーカー名",
        "\xF0\x9F\x93\xB7",  // four bytes
        "\xE2\x82",          // cut short: one replacement
        "\xE2\x82"
        "A",                 // cut by a letter, which stays
        "\xFF\xFE",          // two bytes that begin nothing
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF0\x9F\x93",      // cut at the end of the text
        "ab\xC3",            // a lead byte at the end
        "12345678\xC3\xA9"
        "901234567",
        "1234567\"",  // a quote in the last byte of a word
        std::string(100, 'x') + "\n" + std::string(7, 'y'),
    };
    for (const std::string& text : cases) EXPECT_EQ(Ours(text), Theirs(text)) << Shown(text);
}

TEST(JsonWriter, DelAndTheC1ControlsAreEscaped) {
    EXPECT_EQ(Ours("a\x7F"
                   "b"),
              "\"a\\u007fb\"");
    EXPECT_EQ(Ours("\xC2\x9B"
                   "31m"),
              "\"\\u009b31m\"");
    EXPECT_EQ(Ours("\xC2\x80\xC2\x9F\xC2\xA0"), "\"\\u0080\\u009f\xC2\xA0\"");
}

// The bidirectional controls, by which a text shows on a terminal in
// another order than it is read, are escaped; the characters beside them in
// the same block of UTF-8 are not.
TEST(JsonWriter, TheBidirectionalControlsAreEscaped) {
    struct Case {
        const char* text;
        const char* written;
    };
    constexpr Case kCases[] = {
        {"\xE2\x80\xAA", "\"\\u202a\""},  // LEFT-TO-RIGHT EMBEDDING, the first
        {"photo\xE2\x80\xAEgpj.exe", "\"photo\\u202egpj.exe\""},
        {"\xE2\x81\xA6x\xE2\x81\xA9", "\"\\u2066x\\u2069\""},
        {"\xE2\x80\xA9\xE2\x80\xAF", "\"\xE2\x80\xA9\xE2\x80\xAF\""},  // U+2029 and U+202F stay
        {"\xE2\x81\xA5\xE2\x81\xAA", "\"\xE2\x81\xA5\xE2\x81\xAA\""},  // U+2065 and U+206A stay
        {"\xE2\x80", "\"\xEF\xBF\xBD\""},                              // cut short: no control, a replacement
    };
    for (const Case& c : kCases) EXPECT_EQ(Ours(c.text), c.written) << Shown(c.text);
}

TEST(JsonWriter, RandomBytesAsTheReplacingSerializerWritesThem) {
    // Bytes drawn mostly from the ranges UTF-8 decoding turns on.
    static constexpr uint8_t kInteresting[] = {0x00, 0x09, 0x1F, 0x20, '"',  '\\', 'a',  0x7F, 0x80, 0x8F,
                                               0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1,
                                               0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::mt19937 random(13);
    std::uniform_int_distribution<size_t> length(0, 40), pick(0, sizeof kInteresting - 1);
    std::uniform_int_distribution<int> any(0, 255), coin(0, 3);
    for (int n = 0; n < 20000; ++n) {
        std::string text(length(random), '\0');
        for (char& c : text)
            c = static_cast<char>(coin(random) == 0 ? any(random) : kInteresting[pick(random)]);
        ASSERT_EQ(Ours(text), Theirs(text)) << Shown(text);
    }
}

TEST(JsonWriter, PiecesMakeJsonThatReadsBack) {
    vkb::TextBuffer buffer;
    vkb::JsonWriter json(buffer);
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    json.Literal("{\"a\":").Integer(-42).Literal(",\"b\":").Real(0.1);
    json.Literal(",\"c\":").Real(std::numeric_limits<double>::infinity());
    json.Literal(",\"d\":").HexString(bytes).Literal(",\"e\":").String(std::string(5000, 'z')).Literal("}");
    const nlohmann::json read = nlohmann::json::parse(buffer.view());
    EXPECT_EQ(read.at("a"), -42);
    EXPECT_EQ(read.at("b"), 0.1);
    EXPECT_TRUE(read.at("c").is_null());
    EXPECT_EQ(read.at("d"), "00abff");
    EXPECT_EQ(read.at("e").get<std::string>().size(), 5000u);
    // Clearing keeps the room and starts over.
    buffer.Clear();
    json.String("x");
    EXPECT_EQ(buffer.view(), "\"x\"");
}

}  // namespace

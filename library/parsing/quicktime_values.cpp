/*
 * Turns numbers read from movie boxes into text or degrees. The functions share no state and can
 * be called in any order. Input with no counterpart in the target form gives std::nullopt, so that
 * a caller can leave the entry out.
 */
#include "parsing/quicktime_values.h"

#include <charconv>
#include <cmath>

namespace vkb {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 1904-01-01 counted in days from 1970-01-01.
constexpr int64_t kDays1904To1970 = 24107;
// The last second of the year 9999, moved from the 1970 epoch to the 1904 one. A later time would
// need five year digits, more than the date's fixed width holds.
constexpr uint64_t kLastSecond9999 = uint64_t{253402300799} + uint64_t{kDays1904To1970} * kSecondsPerDay;

// Fills from the right, so 7 at width 2 gives "07". Needs a value of 0 or more and a width of at
// most 8; higher digits that do not fit are dropped.
void AppendDigits(std::string& out, int64_t value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<size_t>(width));
}

}  // namespace

std::optional<std::string> QuickTimeDate(uint64_t secondsSince1904) {
    if (secondsSince1904 == 0) return std::string("0000:00:00 00:00:00");
    if (secondsSince1904 > kLastSecond9999) return std::nullopt;
    const int64_t days1904 = static_cast<int64_t>(secondsSince1904 / kSecondsPerDay);
    const int64_t second = static_cast<int64_t>(secondsSince1904 % kSecondsPerDay);
    // The civil date of a day count from 1970 (proleptic Gregorian), in
    // eras of 400 years that begin on March 1st.
    const int64_t z = days1904 - kDays1904To1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before the division by 365. Day 24107 since 1904 has dayOfEra 135080
    // in era 4, which gives yearOfEra 369 and dayOfYear 306.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months counted from March run in groups of five with 153 days; dayOfYear 306 gives shifted
    // 10, January, and day 1.
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    // January and February end a year that began in March, so they add 1: 369 + 1600 + 1 = 1970.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    std::string text;
    text.reserve(19);
    AppendDigits(text, year, 4);
    text += ':';
    AppendDigits(text, month, 2);
    text += ':';
    AppendDigits(text, day, 2);
    text += ' ';
    AppendDigits(text, second / 3600, 2);
    text += ':';
    AppendDigits(text, second / 60 % 60, 2);
    text += ':';
    AppendDigits(text, second % 60, 2);
    return text;
}

std::optional<std::string> PackedLanguage(uint16_t packed) {
    if (packed < 0x400 || packed == 0x7FFF) return std::nullopt;
    std::string letters(3, ' ');
    for (int i = 0; i < 3; ++i) {
        // 0x15C7 splits into 5, 14 and 7, "eng". The top bit is masked away, and one code outside
        // 1 to 26 voids all three.
        const int code = (packed >> (10 - 5 * i)) & 0x1F;
        if (code == 0 || code > 26) return std::nullopt;
        letters[static_cast<size_t>(i)] = static_cast<char>(0x60 + code);
    }
    return letters;
}

std::optional<uint16_t> MatrixRotation(int32_t a, int32_t b, int32_t c, int32_t d) {
    constexpr int32_t kOne = 0x10000;  // 1.0 in 16.16
    struct Turn {
        int32_t a, b, c, d;
        uint16_t degrees;
    };
    constexpr Turn kTurns[] = {
        {kOne, 0, 0, kOne, 0},
        {0, kOne, -kOne, 0, 90},
        {-kOne, 0, 0, -kOne, 180},
        {0, -kOne, kOne, 0, 270},
    };
    // The match is exact, so a matrix scaled even slightly finds no row.
    for (const Turn& turn : kTurns)
        if (a == turn.a && b == turn.b && c == turn.c && d == turn.d) return turn.degrees;
    return std::nullopt;
}

std::string NumberText(double value) {
    char digits[40];
    // to_chars writes no terminating NUL, so the length comes from its end pointer.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, static_cast<size_t>(end - digits));
}

std::string FourCcText(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<uint8_t>(code >> shift);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // Two UTF-8 bytes for 0x80 to 0xFF: 0xA9 becomes 0xC2 0xA9.
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

}  // namespace vkb

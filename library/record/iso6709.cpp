#include "record/iso6709.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace vkb {

namespace {

// One signed number at `at`: its sign, the count of its digits before the
// point, and its value, read as the decimal it is. `at` moves past it.
struct Field {
    bool negative = false;
    size_t wholeDigits = 0;
    double value = 0;  // without the sign
};

std::optional<Field> ReadField(std::string_view text, size_t& at) {
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
    Field field;
    field.negative = text[at++] == '-';
    const size_t begin = at;
    // Sixteen digits on either side are past any precision a double holds.
    constexpr size_t kMaxDigits = 16;
    const auto digits = [&] {
        const size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first <= kMaxDigits) ++at;
        return at - first;
    };
    field.wholeDigits = digits();
    if (field.wholeDigits == 0 || field.wholeDigits > kMaxDigits) return std::nullopt;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const size_t fraction = digits();
        if (fraction == 0 || fraction > kMaxDigits) return std::nullopt;
    }
    const char* first = text.data() + begin;
    if (std::from_chars(first, text.data() + at, field.value).ptr != text.data() + at) return std::nullopt;
    return field;
}

// Degrees from a field of `degreeDigits` digits of degrees, then perhaps two
// of minutes and two of seconds; the fraction belongs to the last.
std::optional<double> Degrees(const Field& field, size_t degreeDigits, double limit) {
    double degrees = 0;
    const double value = field.value;
    if (field.wholeDigits == degreeDigits) {
        degrees = value;
    } else if (field.wholeDigits == degreeDigits + 2) {
        const double minutes = std::fmod(value, 100);
        if (minutes >= 60) return std::nullopt;
        degrees = std::floor(value / 100) + minutes / 60;
    } else if (field.wholeDigits == degreeDigits + 4) {
        const double seconds = std::fmod(value, 100);
        const double minutes = std::fmod(std::floor(value / 100), 100);
        if (minutes >= 60 || seconds >= 60) return std::nullopt;
        degrees = std::floor(value / 10000) + minutes / 60 + seconds / 3600;
    } else {
        return std::nullopt;
    }
    if (degrees > limit) return std::nullopt;
    return field.negative ? -degrees : degrees;
}

}  // namespace

std::optional<Iso6709Point> ParseIso6709(std::string_view text) {
    size_t at = 0;
    const auto latitudeField = ReadField(text, at);
    if (!latitudeField) return std::nullopt;
    const auto longitudeField = ReadField(text, at);
    if (!longitudeField) return std::nullopt;
    const auto latitude = Degrees(*latitudeField, 2, 90);
    const auto longitude = Degrees(*longitudeField, 3, 180);
    if (!latitude || !longitude) return std::nullopt;
    Iso6709Point point{*latitude, *longitude, std::nullopt};
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const auto altitude = ReadField(text, at);
        if (!altitude) return std::nullopt;
        point.altitude = altitude->negative ? -altitude->value : altitude->value;
    }
    // What may follow: a reference system's name ("CRSWGS_84"), then the
    // closing solidus; a writer that leaves it off still means the point.
    if (text.substr(at, 3) == "CRS") {
        const size_t solidus = text.find('/', at);
        if (solidus == std::string_view::npos) return std::nullopt;
        at = solidus;
    }
    if (at < text.size() && text[at] == '/') ++at;
    if (at != text.size()) return std::nullopt;
    return point;
}

}  // namespace vkb

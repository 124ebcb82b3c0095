/*
 * Splits a value into a whole part and a rounded count of decimal units, saturating what int64
 * cannot hold. DecimalDigits yields k for a denominator of 10^k, PowerOfTen turns k into the
 * scale, and SplitDecimal applies it. SplitRatio divides first, then takes the same path.
 */
#include "rendering/number_format.h"

#include <cmath>
#include <limits>

namespace vkb {

namespace {

// 2^63 as a double; every double below it in magnitude converts to int64.
constexpr double kInt64Limit = 9223372036854775808.0;

}  // namespace

int32_t DecimalDigits(uint32_t denominator) {
    const auto d = static_cast<int32_t>(denominator);
    if (d <= 0) return 0;
    int32_t k = 0;
    int32_t power = 1;
    // Comparing with d / 10 keeps power * 10 within d, so it cannot overflow; 60 stops at 10 and
    // gives 0.
    while (power <= d / 10) {
        power *= 10;
        ++k;
    }
    return power == d ? k : 0;
}

int32_t PowerOfTen(int32_t k) {
    int32_t s = 1;
    for (int32_t i = 0; i < k && i < 9; ++i) s *= 10;
    return s;
}

int64_t TruncateToInt64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= kInt64Limit) return std::numeric_limits<int64_t>::max();
    if (v <= -kInt64Limit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

SplitNumber SplitDecimal(double value, int32_t scale) {
    if (scale == 0) scale = 1;
    const double h = value + 0.5 / scale;
    // The negated test also catches NaN, which a plain >= would let through to the cast.
    if (!(std::fabs(h) < kInt64Limit)) return {TruncateToInt64(h), 0};
    const int64_t whole = static_cast<int64_t>(h);
    // |h - whole| < 1, so the product lies within ±|scale| and fits.
    const double fraction = (h - static_cast<double>(whole)) * scale;
    return {whole, static_cast<int32_t>(TruncateToInt64(fraction))};
}

SplitNumber SplitRatio(double numerator, double denominator, int32_t scale) {
    return SplitDecimal(numerator / denominator, scale);
}

}  // namespace vkb

#pragma once

#include <cstdint>

namespace vkb {

// The number primitives shared by the rules that show fractions.

// k when d (taken as a signed 32-bit number) is exactly 10^k, otherwise 0:
// 1 → 0, 10 → 1, 1000 → 3; 0, 2, 60, 1024 and 2^31 or more → 0. Decided on
// integers, so 1000 gives 3 whatever log10 rounds to.
int32_t DecimalDigits(uint32_t denominator);

// 10^k for 0 <= k <= 9.
int32_t PowerOfTen(int32_t k);

// A value rounded to a number of units: `whole` is the integer part and
// `fraction` the count of 1/|scale| units after it.
struct SplitNumber {
    int64_t whole;
    int32_t fraction;
};

// Half-unit rounding: h = v + 0.5 / scale; whole = h truncated toward zero;
// fraction = (h - whole) x scale truncated toward zero. A negative scale
// rounds a negative value away from zero and still yields a positive
// fraction (v = -0.6667, scale = -100 → 0 and 67).
//
// The integer part is 64-bit, so every quotient of two 32-bit words keeps
// its true value; a value beyond that range (an APEX power of 2 that
// overflows, say) saturates, with fraction 0, instead of taking an
// undefined conversion.
SplitNumber SplitDecimal(double value, int32_t scale);

// SplitDecimal of numerator ÷ denominator (the caller picks the signedness
// of the words when it converts them).
SplitNumber SplitRatio(double numerator, double denominator, int32_t scale);

// v truncated toward zero, saturated to the int64 range; NaN gives 0.
int64_t TruncateToInt64(double v);

}  // namespace vkb

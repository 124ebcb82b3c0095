#pragma once

#include <cstdint>

namespace vkb {

// The marks that follow the degrees, minutes and seconds of a GPS
// coordinate, by position. A coordinate has these three values; further
// values have no mark and are not shown.
inline constexpr uint16_t kGpsCoordinateMarks[] = {65533, 65534, 65535};

// SubjectDistance: the numerator that, over 1, means infinity, and its text.
inline constexpr uint32_t kInfiniteDistance = 0xFFFFFFFF;
inline constexpr uint16_t kInfiniteDistanceText = 65401;

// LensSpecification: the pieces around the four values shortest
// and longest focal length, F-number at each. `prefix` comes before the
// number, `suffix` after it; the fraction, when the denominator is 10^k with
// k > 0, is written with exactly k digits.
struct LensPiece {
    const char* prefix;
    const char* suffix;
};
inline constexpr LensPiece kLensPieces[4] = {{"", "-"}, {"", "mm"}, {", F", "-"}, {"", ""}};
inline constexpr LensPiece kLensPiecesNoUnits[4] = {{"", "-"}, {"", ""}, {", ", "-"}, {"", ""}};

}  // namespace vkb

#pragma once

// A point as ISO 6709 writes it in one string, the form of a video's
// location ('\xA9xyz', com.apple.quicktime.location.ISO6709):
//
//   +48.8577+002.2950+035.000/     latitude, longitude, altitude, '/'
//   ±DD[.D]   ±DDMM[.M]   ±DDMMSS[.S]       latitude: degrees, minutes, seconds
//   ±DDD[.D]  ±DDDMM[.M]  ±DDDMMSS[.S]      longitude, one digit more
//   ±A[.A]                                  altitude in metres, optional
//   CRS...                                  a reference system, optional
//
// A string that strays from this form names no point.

#include <optional>
#include <string_view>

namespace vkb {

struct Iso6709Point {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    std::optional<double> altitude;
};

std::optional<Iso6709Point> ParseIso6709(std::string_view text);

}  // namespace vkb

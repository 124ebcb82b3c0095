#pragma once

// The value forms of a QuickTime movie's boxes, as the entries of its
// directory give them: times since 1904, packed language codes, fixed-point
// numbers, the display matrix, and four-character codes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vkb {

// Seconds since 1904-01-01 00:00:00 UTC as "YYYY:MM:DD HH:MM:SS" in UTC, the
// form of the Exif dates; 0, which writers leave when they know no time, as
// "0000:00:00 00:00:00". Nothing for a time past the year 9999.
std::optional<std::string> QuickTimeDate(uint64_t secondsSince1904);

// A media header's language: three letters of five bits each, each 0x60
// less than its lowercase letter ("eng", "und"); nothing for the Macintosh
// language numbers below 0x400 and for 0x7FFF, which name no letters.
std::optional<std::string> PackedLanguage(uint16_t packed);

// The rotation of a track header's matrix in degrees, 0, 90, 180 or 270,
// measured as the angle of its first row (a, b): nothing for a matrix that
// is not one of those turns (mirrored, skewed or scaled unevenly).
std::optional<uint16_t> MatrixRotation(int32_t a, int32_t b, int32_t c, int32_t d);

// The shortest decimal that reads back as `value` ("25", "1.0232199546485").
std::string NumberText(double value);

// A four-character code as text: its bytes as Latin-1, in UTF-8 ("avc1",
// "\xA9xyz" as "©xyz").
std::string FourCcText(uint32_t code);

}  // namespace vkb

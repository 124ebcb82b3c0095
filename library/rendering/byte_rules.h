#pragma once

#include <cstdint>
#include <string_view>

#include "rendering/value_text_rules.h"

namespace vkb {

// Tags of BYTE, ASCII and UNDEFINED entries whose first byte names a text of
// the language module: the GPS reference letters and altitude reference,
// FileSource and SceneType. A byte the table does not list is shown as it is
// stored (the generic byte rule).
inline constexpr ValueTextRule kByteValueTexts[] = {
    // GPSLatitudeRef
    {0x0001, 'N', 65295}, {0x0001, 'S', 65296},
    // GPSLongitudeRef
    {0x0003, 'E', 65293}, {0x0003, 'W', 65294},
    // GPSAltitudeRef
    {0x0005, 0, 65292}, {0x0005, 1, 65291},
    // GPSStatus
    {0x0009, 'A', 65289}, {0x0009, 'V', 65290},
    // GPSMeasureMode
    {0x000A, '2', 65288}, {0x000A, '3', 65250},
    // GPSSpeedRef
    {0x000C, 'K', 65247}, {0x000C, 'M', 65248}, {0x000C, 'N', 65249},
    // GPSTrackRef
    {0x000E, 'M', 65246}, {0x000E, 'T', 65245},
    // GPSImgDirectionRef
    {0x0010, 'M', 65246}, {0x0010, 'T', 65245},
    // GPSDestLatitudeRef
    {0x0013, 'N', 65295}, {0x0013, 'S', 65296},
    // GPSDestLongitudeRef
    {0x0015, 'E', 65293}, {0x0015, 'W', 65294},
    // GPSDestBearingRef
    {0x0017, 'M', 65246}, {0x0017, 'T', 65245},
    // GPSDestDistanceRef
    {0x0019, 'K', 65242}, {0x0019, 'M', 65243}, {0x0019, 'N', 65244},
    // FileSource
    {0xA300, 0, 65512}, {0xA300, 1, 65329}, {0xA300, 2, 65328}, {0xA300, 3, 65327},
    // SceneType
    {0xA301, 1, 65326},
};
static_assert(RulesAreSorted(kByteValueTexts));

// ComponentsConfiguration (0x9101): component 1 to 6 (Y, Cb, Cr, R, G, B);
// 0 marks a component that does not exist and has no text.
inline constexpr uint16_t kComponentTexts[7] = {0, 65398, 65397, 65396, 65395, 65394, 65393};

// CFAPattern (0xA302): colour code 0 to 6 (red, green, blue, cyan, magenta,
// yellow, white), and the text for every other code.
inline constexpr uint16_t kCfaColourTexts[7] = {65514, 65515, 65516, 65517, 65518, 65519, 65520};
inline constexpr uint16_t kCfaOtherColourText = 65509;

// The eight-byte character codes that open a UserComment.
inline constexpr std::string_view kCodeJis{"JIS\0\0\0\0\0", 8};
inline constexpr std::string_view kCodeAscii{"ASCII\0\0\0", 8};
inline constexpr std::string_view kCodeUnicode{"UNICODE\0", 8};

}  // namespace vkb

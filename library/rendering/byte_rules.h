#pragma once

#include <cstdint>
#include <string_view>

#include "exif/tags.h"
#include "rendering/value_text_rules.h"

namespace vkb {

// Tags of BYTE, ASCII and UNDEFINED entries whose first byte names a text of
// the language module. A byte a table does not list is shown as it is
// stored (the generic byte rule).
//
// The GPS directory's: the reference letters and the altitude reference.
// They apply there alone: elsewhere these numbers are other tags (an RW2's
// IFD0 keeps its own from 0x0001).
inline constexpr ValueTextRule kGpsByteValueTexts[] = {
    {kTagGpsLatitudeRef, 'N', 65295},      {kTagGpsLatitudeRef, 'S', 65296},
    {kTagGpsLongitudeRef, 'E', 65293},     {kTagGpsLongitudeRef, 'W', 65294},
    {kTagGpsAltitudeRef, 0, 65292},        {kTagGpsAltitudeRef, 1, 65291},
    {kTagGpsStatus, 'A', 65289},           {kTagGpsStatus, 'V', 65290},
    {kTagGpsMeasureMode, '2', 65288},      {kTagGpsMeasureMode, '3', 65250},
    {kTagGpsSpeedRef, 'K', 65247},         {kTagGpsSpeedRef, 'M', 65248},
    {kTagGpsSpeedRef, 'N', 65249},         {kTagGpsTrackRef, 'M', 65246},
    {kTagGpsTrackRef, 'T', 65245},         {kTagGpsImgDirectionRef, 'M', 65246},
    {kTagGpsImgDirectionRef, 'T', 65245},  {kTagGpsDestLatitudeRef, 'N', 65295},
    {kTagGpsDestLatitudeRef, 'S', 65296},  {kTagGpsDestLongitudeRef, 'E', 65293},
    {kTagGpsDestLongitudeRef, 'W', 65294}, {kTagGpsDestBearingRef, 'M', 65246},
    {kTagGpsDestBearingRef, 'T', 65245},   {kTagGpsDestDistanceRef, 'K', 65242},
    {kTagGpsDestDistanceRef, 'M', 65243},  {kTagGpsDestDistanceRef, 'N', 65244},
};
static_assert(RulesAreSorted(kGpsByteValueTexts));
inline constexpr auto kGpsByteValueTextsTable = MakeRuleTable(kGpsByteValueTexts);

// The image directories': FileSource and SceneType.
inline constexpr ValueTextRule kByteValueTexts[] = {
    {kTagFileSource, 0, 65512}, {kTagFileSource, 1, 65329}, {kTagFileSource, 2, 65328},
    {kTagFileSource, 3, 65327}, {kTagSceneType, 1, 65326},
};
static_assert(RulesAreSorted(kByteValueTexts));
inline constexpr auto kByteValueTextsTable = MakeRuleTable(kByteValueTexts);

// ComponentsConfiguration: component 1 to 6 (Y, Cb, Cr, R, G, B);
// 0 marks a component that does not exist and has no text.
inline constexpr uint16_t kComponentTexts[7] = {0, 65398, 65397, 65396, 65395, 65394, 65393};

// CFAPattern: colour code 0 to 6 (red, green, blue, cyan, magenta,
// yellow, white), and the text for every other code.
inline constexpr uint16_t kCfaColourTexts[7] = {65514, 65515, 65516, 65517, 65518, 65519, 65520};
inline constexpr uint16_t kCfaOtherColourText = 65509;

// The eight-byte character codes that open a UserComment.
inline constexpr std::string_view kCodeJis{"JIS\0\0\0\0\0", 8};
inline constexpr std::string_view kCodeAscii{"ASCII\0\0\0", 8};
inline constexpr std::string_view kCodeUnicode{"UNICODE\0", 8};

}  // namespace vkb

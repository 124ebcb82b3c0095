#pragma once

#include <cstdint>

#include "exif/tags.h"
#include "rendering/value_text_rules.h"

namespace vkb {

// The texts of enumerated integer values (SHORT, LONG, SLONG), looked up by
// the first value; the whole value text is the string.
//
// The GPS directory's, which apply there alone: elsewhere these numbers are
// other tags (an RW2's IFD0 keeps its BlackLevelBlue at 0x001E).
inline constexpr ValueTextRule kGpsIntegerValueTexts[] = {
    {kTagGpsDifferential, 0, 65241},
    {kTagGpsDifferential, 1, 65240},
};
static_assert(RulesAreSorted(kGpsIntegerValueTexts));
inline constexpr auto kGpsIntegerValueTextsTable = MakeRuleTable(kGpsIntegerValueTexts);

// The tags of TIFF 6.0 and Exif, in every directory but the GPS one.
inline constexpr ValueTextRule kIntegerValueTexts[] = {
    {kTagSubfileType, 1, 65500},
    {kTagSubfileType, 2, 65499},
    {kTagSubfileType, 3, 65498},
    {kTagCompression, 1, 65460},
    {kTagCompression, 2, 65497},
    {kTagCompression, 3, 65496},
    {kTagCompression, 4, 65495},
    {kTagCompression, 5, 65494},
    {kTagCompression, 6, 65459},
    {kTagCompression, 32773, 65493},
    {kTagPhotometricInterpretation, 0, 65492},
    {kTagPhotometricInterpretation, 1, 65491},
    {kTagPhotometricInterpretation, 2, 65457},
    {kTagPhotometricInterpretation, 3, 65490},
    {kTagPhotometricInterpretation, 4, 65489},
    {kTagPhotometricInterpretation, 5, 65488},
    {kTagPhotometricInterpretation, 6, 65458},
    {kTagPhotometricInterpretation, 8, 65487},
    {kTagThreshholding, 1, 65486},
    {kTagThreshholding, 2, 65485},
    {kTagThreshholding, 3, 65484},
    {kTagFillOrder, 1, 65483},
    {kTagFillOrder, 2, 65482},
    {kTagOrientation, 1, 65456},
    {kTagOrientation, 2, 65455},
    {kTagOrientation, 3, 65454},
    {kTagOrientation, 4, 65453},
    {kTagOrientation, 5, 65452},
    {kTagOrientation, 6, 65451},
    {kTagOrientation, 7, 65450},
    {kTagOrientation, 8, 65449},
    {kTagPlanarConfiguration, 1, 65448},
    {kTagPlanarConfiguration, 2, 65447},
    {kTagGrayResponseUnit, 1, 65481},
    {kTagGrayResponseUnit, 2, 65480},
    {kTagGrayResponseUnit, 3, 65479},
    {kTagGrayResponseUnit, 4, 65478},
    {kTagGrayResponseUnit, 5, 65477},
    {kTagResolutionUnit, 2, 65529},
    {kTagResolutionUnit, 3, 65530},
    {kTagPredictor, 1, 65476},
    {kTagPredictor, 2, 65475},
    {kTagInkSet, 1, 65474},
    {kTagInkSet, 2, 65473},
    {kTagExtraSamples, 0, 65472},
    {kTagExtraSamples, 1, 65471},
    {kTagExtraSamples, 2, 65470},
    {kTagYCbCrPositioning, 1, 65444},
    {kTagYCbCrPositioning, 2, 65443},
    {kTagExposureProgram, 0, 65510},
    {kTagExposureProgram, 1, 65392},
    {kTagExposureProgram, 2, 65391},
    {kTagExposureProgram, 3, 65390},
    {kTagExposureProgram, 4, 65389},
    {kTagExposureProgram, 5, 65388},
    {kTagExposureProgram, 6, 65387},
    {kTagExposureProgram, 7, 65386},
    {kTagExposureProgram, 8, 65385},
    {kTagSensitivityType, 0, 65384},
    {kTagSensitivityType, 1, 65383},
    {kTagSensitivityType, 2, 65382},
    {kTagSensitivityType, 3, 65381},
    {kTagSensitivityType, 4, 65380},
    {kTagSensitivityType, 5, 65379},
    {kTagSensitivityType, 6, 65378},
    {kTagSensitivityType, 7, 65377},
    {kTagMeteringMode, 1, 65376},
    {kTagMeteringMode, 2, 65375},
    {kTagMeteringMode, 3, 65374},
    {kTagMeteringMode, 4, 65373},
    {kTagMeteringMode, 5, 65372},
    {kTagMeteringMode, 6, 65371},
    {kTagLightSource, 0, 65509},
    {kTagLightSource, 1, 65370},
    {kTagLightSource, 2, 65369},
    {kTagLightSource, 3, 65368},
    {kTagLightSource, 4, 65367},
    {kTagLightSource, 9, 65366},
    {kTagLightSource, 10, 65365},
    {kTagLightSource, 11, 65364},
    {kTagLightSource, 12, 65363},
    {kTagLightSource, 13, 65362},
    {kTagLightSource, 14, 65361},
    {kTagLightSource, 15, 65360},
    {kTagLightSource, 16, 65359},
    {kTagLightSource, 17, 65358},
    {kTagLightSource, 18, 65357},
    {kTagLightSource, 19, 65356},
    {kTagLightSource, 20, 65355},
    {kTagLightSource, 21, 65354},
    {kTagLightSource, 22, 65353},
    {kTagLightSource, 23, 65352},
    {kTagLightSource, 24, 65351},
    {kTagLightSource, 255, 65350},
    {kTagColorSpace, 1, 65400},
    {kTagColorSpace, 65535, 65508},
    {kTagFocalPlaneResolutionUnit, 2, 65529},
    {kTagFocalPlaneResolutionUnit, 3, 65530},
    {kTagSensingMethod, 1, 65510},
    {kTagSensingMethod, 2, 65335},
    {kTagSensingMethod, 3, 65334},
    {kTagSensingMethod, 4, 65333},
    {kTagSensingMethod, 5, 65332},
    {kTagSensingMethod, 7, 65331},
    {kTagSensingMethod, 8, 65330},
    {kTagCustomRendered, 0, 65325},
    {kTagCustomRendered, 1, 65324},
    {kTagExposureMode, 0, 65323},
    {kTagExposureMode, 1, 65322},
    {kTagExposureMode, 2, 65321},
    {kTagWhiteBalance, 0, 65320},
    {kTagWhiteBalance, 1, 65319},
    {kTagSceneCaptureType, 0, 65318},
    {kTagSceneCaptureType, 1, 65317},
    {kTagSceneCaptureType, 2, 65316},
    {kTagSceneCaptureType, 3, 65315},
    {kTagGainControl, 0, 65314},
    {kTagGainControl, 1, 65313},
    {kTagGainControl, 2, 65312},
    {kTagGainControl, 3, 65311},
    {kTagGainControl, 4, 65310},
    {kTagContrast, 0, 65309},
    {kTagContrast, 1, 65308},
    {kTagContrast, 2, 65307},
    {kTagSaturation, 0, 65306},
    {kTagSaturation, 1, 65305},
    {kTagSaturation, 2, 65304},
    {kTagSharpness, 0, 65303},
    {kTagSharpness, 1, 65302},
    {kTagSharpness, 2, 65301},
    {kTagSubjectDistanceRange, 0, 65300},
    {kTagSubjectDistanceRange, 1, 65299},
    {kTagSubjectDistanceRange, 2, 65298},
    {kTagSubjectDistanceRange, 3, 65297},
};
static_assert(RulesAreSorted(kIntegerValueTexts));
inline constexpr auto kIntegerValueTextsTable = MakeRuleTable(kIntegerValueTexts);

// Tags whose every value that the table above does not list shows one text
// (MeteringMode: unknown and "other" alike), instead of the number.
struct TagTextRule {
    // There is no value field, so the exact table has to be consulted first; otherwise a listed
    // MeteringMode such as 2 would get the general text too.
    uint16_t tag;
    uint16_t id;
};
// MeteringMode lists 1 to 6 above, so 0, 7 and 255 all show 65511. LightSource 5 has no row in
// either table and stays a number.
inline constexpr TagTextRule kIntegerOtherValueTexts[] = {
    {kTagMeteringMode, 65511},
};

// YCbCrSubSampling, looked up by its first two values.
struct PairTextRule {
    // Both values have to match, and their order counts: {2, 1} has a text, {1, 2} has none.
    uint32_t first;
    uint32_t second;
    uint16_t id;
};
inline constexpr PairTextRule kSubSamplingTexts[] = {
    {2, 1, 65446},  // 4:2:2
    {2, 2, 65445},  // 4:2:0
};

// Flash: one phrase per group of bits of the first value, in the
// order mode, fired, return light, red-eye. Each phrase text ends with its
// own two-character separator, which the last one loses.
struct FlashPhraseRule {
    // Selects the bits of one group; the other bits of the value play no part in this row.
    uint32_t mask;
    // What the value must equal after masking. It may only use bits that are in the mask, or the
    // row could never match.
    uint32_t bits;
    uint16_t id;
};
// Kept apart from the phrases: their masks together cover 0x5F, which leaves this bit out, so no
// row below can express it.
inline constexpr uint32_t kFlashNoFunctionBit = 0x20;
inline constexpr uint16_t kFlashNoFunctionText = 65338;
// Within each mask the rows cover every combination of its bits, so any value matches exactly one
// row per group and yields four phrases. For 0x19 the masked values are 0x18, 0x01, 0x00 and 0x00,
// giving 65340, 65348, 65347 and 65337. The rows stand in output order, so moving a group changes
// the order of the words shown.
inline constexpr FlashPhraseRule kFlashPhrases[] = {
    {0x18, 0x18, 65340}, {0x18, 0x10, 65341}, {0x18, 0x08, 65342}, {0x18, 0x00, 65343},  // mode
    {0x01, 0x01, 65348}, {0x01, 0x00, 65349},                                            // fired
    {0x06, 0x06, 65344}, {0x06, 0x04, 65345}, {0x06, 0x02, 65346}, {0x06, 0x00, 65347},  // return
    {0x40, 0x40, 65336}, {0x40, 0x00, 65337},                                            // red-eye
};

}  // namespace vkb

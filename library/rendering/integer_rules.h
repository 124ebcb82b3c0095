#pragma once

#include <cstdint>

#include "rendering/value_text_rules.h"

namespace vkb {

// The texts of enumerated integer values (SHORT, LONG, SLONG), looked up by
// the first value; the whole value text is the string. The tags are those of
// TIFF 6.0, Exif and GPS, and a tag number has the same rule in every
// directory.
inline constexpr ValueTextRule kIntegerValueTexts[] = {
    // GPSDifferential
    {0x001E, 0, 65241}, {0x001E, 1, 65240},
    // SubfileType
    {0x00FF, 1, 65500}, {0x00FF, 2, 65499}, {0x00FF, 3, 65498},
    // Compression
    {0x0103, 1, 65460}, {0x0103, 2, 65497}, {0x0103, 3, 65496}, {0x0103, 4, 65495},
    {0x0103, 5, 65494}, {0x0103, 6, 65459}, {0x0103, 32773, 65493},
    // PhotometricInterpretation
    {0x0106, 0, 65492}, {0x0106, 1, 65491}, {0x0106, 2, 65457}, {0x0106, 3, 65490},
    {0x0106, 4, 65489}, {0x0106, 5, 65488}, {0x0106, 6, 65458}, {0x0106, 8, 65487},
    // Threshholding
    {0x0107, 1, 65486}, {0x0107, 2, 65485}, {0x0107, 3, 65484},
    // FillOrder
    {0x010A, 1, 65483}, {0x010A, 2, 65482},
    // Orientation
    {0x0112, 1, 65456}, {0x0112, 2, 65455}, {0x0112, 3, 65454}, {0x0112, 4, 65453},
    {0x0112, 5, 65452}, {0x0112, 6, 65451}, {0x0112, 7, 65450}, {0x0112, 8, 65449},
    // PlanarConfiguration
    {0x011C, 1, 65448}, {0x011C, 2, 65447},
    // GrayResponseUnit
    {0x0122, 1, 65481}, {0x0122, 2, 65480}, {0x0122, 3, 65479}, {0x0122, 4, 65478},
    {0x0122, 5, 65477},
    // ResolutionUnit
    {0x0128, 2, 65529}, {0x0128, 3, 65530},
    // Predictor
    {0x013D, 1, 65476}, {0x013D, 2, 65475},
    // InkSet
    {0x014C, 1, 65474}, {0x014C, 2, 65473},
    // ExtraSamples
    {0x0152, 0, 65472}, {0x0152, 1, 65471}, {0x0152, 2, 65470},
    // YCbCrPositioning
    {0x0213, 1, 65444}, {0x0213, 2, 65443},
    // ExposureProgram
    {0x8822, 0, 65510}, {0x8822, 1, 65392}, {0x8822, 2, 65391}, {0x8822, 3, 65390},
    {0x8822, 4, 65389}, {0x8822, 5, 65388}, {0x8822, 6, 65387}, {0x8822, 7, 65386},
    {0x8822, 8, 65385},
    // SensitivityType
    {0x8830, 0, 65384}, {0x8830, 1, 65383}, {0x8830, 2, 65382}, {0x8830, 3, 65381},
    {0x8830, 4, 65380}, {0x8830, 5, 65379}, {0x8830, 6, 65378}, {0x8830, 7, 65377},
    // MeteringMode
    {0x9207, 1, 65376}, {0x9207, 2, 65375}, {0x9207, 3, 65374}, {0x9207, 4, 65373},
    {0x9207, 5, 65372}, {0x9207, 6, 65371},
    // LightSource
    {0x9208, 0, 65509}, {0x9208, 1, 65370}, {0x9208, 2, 65369}, {0x9208, 3, 65368},
    {0x9208, 4, 65367}, {0x9208, 9, 65366}, {0x9208, 10, 65365}, {0x9208, 11, 65364},
    {0x9208, 12, 65363}, {0x9208, 13, 65362}, {0x9208, 14, 65361}, {0x9208, 15, 65360},
    {0x9208, 16, 65359}, {0x9208, 17, 65358}, {0x9208, 18, 65357}, {0x9208, 19, 65356},
    {0x9208, 20, 65355}, {0x9208, 21, 65354}, {0x9208, 22, 65353}, {0x9208, 23, 65352},
    {0x9208, 24, 65351}, {0x9208, 255, 65350},
    // ColorSpace
    {0xA001, 1, 65400}, {0xA001, 65535, 65508},
    // FocalPlaneResolutionUnit
    {0xA210, 2, 65529}, {0xA210, 3, 65530},
    // SensingMethod
    {0xA217, 1, 65510}, {0xA217, 2, 65335}, {0xA217, 3, 65334}, {0xA217, 4, 65333},
    {0xA217, 5, 65332}, {0xA217, 7, 65331}, {0xA217, 8, 65330},
    // CustomRendered
    {0xA401, 0, 65325}, {0xA401, 1, 65324},
    // ExposureMode
    {0xA402, 0, 65323}, {0xA402, 1, 65322}, {0xA402, 2, 65321},
    // WhiteBalance
    {0xA403, 0, 65320}, {0xA403, 1, 65319},
    // SceneCaptureType
    {0xA406, 0, 65318}, {0xA406, 1, 65317}, {0xA406, 2, 65316}, {0xA406, 3, 65315},
    // GainControl
    {0xA407, 0, 65314}, {0xA407, 1, 65313}, {0xA407, 2, 65312}, {0xA407, 3, 65311},
    {0xA407, 4, 65310},
    // Contrast
    {0xA408, 0, 65309}, {0xA408, 1, 65308}, {0xA408, 2, 65307},
    // Saturation
    {0xA409, 0, 65306}, {0xA409, 1, 65305}, {0xA409, 2, 65304},
    // Sharpness
    {0xA40A, 0, 65303}, {0xA40A, 1, 65302}, {0xA40A, 2, 65301},
    // SubjectDistanceRange
    {0xA40C, 0, 65300}, {0xA40C, 1, 65299}, {0xA40C, 2, 65298}, {0xA40C, 3, 65297},
};
static_assert(RulesAreSorted(kIntegerValueTexts));

// Tags whose every value that the table above does not list shows one text
// (MeteringMode: unknown and "other" alike), instead of the number.
struct TagTextRule {
    uint16_t tag;
    uint16_t id;
};
inline constexpr TagTextRule kIntegerOtherValueTexts[] = {
    {0x9207, 65511},  // MeteringMode
};

// YCbCrSubSampling (0x0212), looked up by its first two values.
struct PairTextRule {
    uint32_t first;
    uint32_t second;
    uint16_t id;
};
inline constexpr uint16_t kTagYCbCrSubSampling = 0x0212;
inline constexpr PairTextRule kSubSamplingTexts[] = {
    {2, 1, 65446},  // 4:2:2
    {2, 2, 65445},  // 4:2:0
};

// Flash (0x9209): one phrase per group of bits of the first value, in the
// order mode, fired, return light, red-eye. Each phrase text ends with its
// own two-character separator, which the last one loses.
struct FlashPhraseRule {
    uint32_t mask;
    uint32_t bits;
    uint16_t id;
};
inline constexpr uint32_t kFlashNoFunctionBit = 0x20;
inline constexpr uint16_t kFlashNoFunctionText = 65338;
inline constexpr FlashPhraseRule kFlashPhrases[] = {
    {0x18, 0x18, 65340}, {0x18, 0x10, 65341}, {0x18, 0x08, 65342}, {0x18, 0x00, 65343},  // mode
    {0x01, 0x01, 65348}, {0x01, 0x00, 65349},                                          // fired
    {0x06, 0x06, 65344}, {0x06, 0x04, 65345}, {0x06, 0x02, 65346}, {0x06, 0x00, 65347},  // return
    {0x40, 0x40, 65336}, {0x40, 0x00, 65337},                                          // red-eye
};

}  // namespace vkb

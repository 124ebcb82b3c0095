/*
 * Fixes, as compile-time constants, the numbers by which directory entries are recognised. Being
 * constexpr, they can define other constants: the sub-directory values of IfdKind in tiff_types.h
 * are the pointer tags below. A number alone does not settle a tag, so TagSpaceOf in tag_space.h
 * weighs it with its directory and file kind before NameStringId turns it into a string id. Image
 * tags here start at 0x00FE and GPS tags stay below 0x0020, so both can serve unchanged as ids in
 * one string table.
 */
#pragma once

#include <cstdint>

namespace vkb {

// The tag numbers the library knows by name. A number means different
// tags in different directories only below 0x0020 (the GPS tags against the
// Interoperability directory's), so the GPS tags carry "Gps" in their names.

// TIFF 6.0: IFD0 and the thumbnail directory.
inline constexpr uint16_t kTagNewSubfileType = 0x00FE;
inline constexpr uint16_t kTagSubfileType = 0x00FF;
inline constexpr uint16_t kTagImageWidth = 0x0100;
inline constexpr uint16_t kTagImageLength = 0x0101;
inline constexpr uint16_t kTagBitsPerSample = 0x0102;
inline constexpr uint16_t kTagCompression = 0x0103;
inline constexpr uint16_t kTagPhotometricInterpretation = 0x0106;
inline constexpr uint16_t kTagThreshholding = 0x0107;
inline constexpr uint16_t kTagFillOrder = 0x010A;
inline constexpr uint16_t kTagStripOffsets = 0x0111;
inline constexpr uint16_t kTagOrientation = 0x0112;
inline constexpr uint16_t kTagSamplesPerPixel = 0x0115;
// One count per strip, in the order of StripOffsets: element i of both entries describes strip i.
inline constexpr uint16_t kTagStripByteCounts = 0x0117;
inline constexpr uint16_t kTagXResolution = 0x011A;
inline constexpr uint16_t kTagYResolution = 0x011B;
inline constexpr uint16_t kTagPlanarConfiguration = 0x011C;
inline constexpr uint16_t kTagGrayResponseUnit = 0x0122;
inline constexpr uint16_t kTagResolutionUnit = 0x0128;
inline constexpr uint16_t kTagPredictor = 0x013D;
inline constexpr uint16_t kTagInkSet = 0x014C;
inline constexpr uint16_t kTagExtraSamples = 0x0152;
inline constexpr uint16_t kTagJpegInterchangeFormat = 0x0201;
// The length in bytes of the JPEG stream that starts at JPEGInterchangeFormat; neither entry
// locates the thumbnail without the other.
inline constexpr uint16_t kTagJpegInterchangeFormatLength = 0x0202;
inline constexpr uint16_t kTagYCbCrSubSampling = 0x0212;
inline constexpr uint16_t kTagYCbCrPositioning = 0x0213;

// The Windows Explorer properties in IFD0: UTF-16LE texts in BYTE entries.
inline constexpr uint16_t kTagXpTitle = 0x9C9B;
inline constexpr uint16_t kTagXpComment = 0x9C9C;
inline constexpr uint16_t kTagXpAuthor = 0x9C9D;
inline constexpr uint16_t kTagXpKeywords = 0x9C9E;
inline constexpr uint16_t kTagXpSubject = 0x9C9F;

// The pointers to the sub-directories.
inline constexpr uint16_t kTagExifIfdPointer = 0x8769;
// This number is also the directory kind kIfdGps and picks a slot in kPointerTagBySlot: 0x8825 >>
// 4 is 0x882, whose low three bits give slot 2. A pointer tag whose slot does not hold it fails
// the static_assert there.
inline constexpr uint16_t kTagGpsInfoIfdPointer = 0x8825;
inline constexpr uint16_t kTagInteroperabilityIfdPointer = 0xA005;

// Exif: the Exif directory.
inline constexpr uint16_t kTagExposureTime = 0x829A;
inline constexpr uint16_t kTagFNumber = 0x829D;
inline constexpr uint16_t kTagExposureProgram = 0x8822;
inline constexpr uint16_t kTagIsoSpeedRatings = 0x8827;
inline constexpr uint16_t kTagOecf = 0x8828;
inline constexpr uint16_t kTagSensitivityType = 0x8830;
inline constexpr uint16_t kTagStandardOutputSensitivity = 0x8831;
inline constexpr uint16_t kTagRecommendedExposureIndex = 0x8832;
inline constexpr uint16_t kTagIsoSpeedLatitudeYyy = 0x8834;
inline constexpr uint16_t kTagIsoSpeedLatitudeZzz = 0x8835;
inline constexpr uint16_t kTagExifVersion = 0x9000;
inline constexpr uint16_t kTagComponentsConfiguration = 0x9101;
inline constexpr uint16_t kTagCompressedBitsPerPixel = 0x9102;
// An APEX value, the negative base-2 logarithm of the time in seconds: 7 means 1/128 s.
inline constexpr uint16_t kTagShutterSpeedValue = 0x9201;
// Also APEX, but in steps of the square root of 2: 4 means f/4.
inline constexpr uint16_t kTagApertureValue = 0x9202;
inline constexpr uint16_t kTagBrightnessValue = 0x9203;
// A signed rational, so its words need a signed reading: -1/3 may be stored as 0xFFFFFFFF and 3.
inline constexpr uint16_t kTagExposureBiasValue = 0x9204;
inline constexpr uint16_t kTagMaxApertureValue = 0x9205;
inline constexpr uint16_t kTagSubjectDistance = 0x9206;
inline constexpr uint16_t kTagMeteringMode = 0x9207;
inline constexpr uint16_t kTagLightSource = 0x9208;
inline constexpr uint16_t kTagFlash = 0x9209;
inline constexpr uint16_t kTagFocalLength = 0x920A;
// The entry's count tells the shape: 2 values are a point, 3 a circle, 4 a rectangle.
inline constexpr uint16_t kTagSubjectArea = 0x9214;
// The first 8 bytes name the character code; the text starts after them.
inline constexpr uint16_t kTagUserComment = 0x9286;
inline constexpr uint16_t kTagFlashpixVersion = 0xA000;
inline constexpr uint16_t kTagColorSpace = 0xA001;
inline constexpr uint16_t kTagPixelXDimension = 0xA002;
inline constexpr uint16_t kTagPixelYDimension = 0xA003;
inline constexpr uint16_t kTagSpatialFrequencyResponse = 0xA20C;
inline constexpr uint16_t kTagFocalPlaneResolutionUnit = 0xA210;
inline constexpr uint16_t kTagSubjectLocation = 0xA214;
inline constexpr uint16_t kTagSensingMethod = 0xA217;
inline constexpr uint16_t kTagFileSource = 0xA300;
inline constexpr uint16_t kTagSceneType = 0xA301;
inline constexpr uint16_t kTagCfaPattern = 0xA302;
inline constexpr uint16_t kTagCustomRendered = 0xA401;
inline constexpr uint16_t kTagExposureMode = 0xA402;
inline constexpr uint16_t kTagWhiteBalance = 0xA403;
inline constexpr uint16_t kTagDigitalZoomRatio = 0xA404;
inline constexpr uint16_t kTagFocalLengthIn35mmFilm = 0xA405;
inline constexpr uint16_t kTagSceneCaptureType = 0xA406;
inline constexpr uint16_t kTagGainControl = 0xA407;
inline constexpr uint16_t kTagContrast = 0xA408;
inline constexpr uint16_t kTagSaturation = 0xA409;
inline constexpr uint16_t kTagSharpness = 0xA40A;
inline constexpr uint16_t kTagSubjectDistanceRange = 0xA40C;
// Four rationals, where an unknown f-number is 0/0. ValueArray::NormaliseDenominators makes that
// 0/1, so the two can be told apart only before it runs.
inline constexpr uint16_t kTagLensSpecification = 0xA432;

// GPS: the GPS directory.
inline constexpr uint16_t kTagGpsVersionId = 0x0000;
inline constexpr uint16_t kTagGpsLatitudeRef = 0x0001;
// Degrees, minutes and seconds as three unsigned rationals; the hemisphere is in GPSLatitudeRef.
// 48, 30, 0 with "S" is -48.5 degrees.
inline constexpr uint16_t kTagGpsLatitude = 0x0002;
inline constexpr uint16_t kTagGpsLongitudeRef = 0x0003;
inline constexpr uint16_t kTagGpsLongitude = 0x0004;
inline constexpr uint16_t kTagGpsAltitudeRef = 0x0005;
inline constexpr uint16_t kTagGpsTimeStamp = 0x0007;
inline constexpr uint16_t kTagGpsStatus = 0x0009;
inline constexpr uint16_t kTagGpsMeasureMode = 0x000A;
inline constexpr uint16_t kTagGpsSpeedRef = 0x000C;
inline constexpr uint16_t kTagGpsTrackRef = 0x000E;
inline constexpr uint16_t kTagGpsImgDirectionRef = 0x0010;
inline constexpr uint16_t kTagGpsDestLatitudeRef = 0x0013;
inline constexpr uint16_t kTagGpsDestLatitude = 0x0014;
inline constexpr uint16_t kTagGpsDestLongitudeRef = 0x0015;
inline constexpr uint16_t kTagGpsDestLongitude = 0x0016;
inline constexpr uint16_t kTagGpsDestBearingRef = 0x0017;
inline constexpr uint16_t kTagGpsDestDistanceRef = 0x0019;
// Still within kLastGpsTag (0x001F); NameStringId gives no name to a GPS number above that limit.
inline constexpr uint16_t kTagGpsDifferential = 0x001E;

}  // namespace vkb

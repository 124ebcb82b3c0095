#pragma once

// The names of the summary fields the library's record holds (JSON's
// "summary"), as -t selects them and --table heads its default columns.
// The fields themselves are the record's.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace korbu {

enum class SummaryField {
    kDatetimeOriginal,
    kMake,
    kModel,
    kLens,
    kExposureTime,
    kFNumber,
    kIso,
    kFocalLength,
    kFocalLength35mm,
    kOrientation,
    kWidth,
    kHeight,
    kGpsLatitude,
    kGpsLongitude,
    kGpsAltitude,
    kGpsTimestamp,
    kDatetimeSource,
    kRating,
    kLabel,
    kKeywords,
    kHierarchicalKeywords,
    kTitle,
    kDescription,
    kCreator,
    kCopyright,
    kLocationCity,
    kLocationState,
    kLocationCountry,
    kLocationCountryCode,
    kLocationSublocation,
    kColorProfile,
    kOffsetSource,
    kDuration,
    kRotation,
    kFrameRate,
    kVideoCodec,
    kAudioCodec,
    kContentIdentifier,
    kLensSource,
    kLensMake,
    kLensSerial,
    kLensId,
    kSerial,
    kSerialSource,
    kShutterCount,
    kDatetimeDigitized,
    kDatetimeModified,
    kMegapixels,
    kBurstId,
    kLensFocalMin,
    kLensFocalMax,
    kLensApertureMin,
    kLensApertureMax,
};

inline constexpr size_t kSummaryFieldCount = 53;
// The table's columns without -t: the fields of Exif, datetime_original to
// gps.timestamp. The fields of the metadata directories are columns when
// -t names them.
inline constexpr size_t kDefaultColumnCount = 16;

// The names of the fields, in the order above, which is the record's:
// "datetime_original", ..., "gps.latitude", ..., "location.city" (the
// fields of "gps", "location" and "lens_specification" are objects of their
// own in JSON).
extern const std::array<std::string_view, kSummaryFieldCount> kSummaryFieldNames;

inline std::string_view NameOf(SummaryField field) {
    return kSummaryFieldNames[static_cast<size_t>(field)];
}

// The field named `name`, in any case.
std::optional<SummaryField> FindSummaryField(std::string_view name);

}  // namespace korbu

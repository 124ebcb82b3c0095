#pragma once

// The facts of a photograph that people search and sort by, taken from its
// entries as numbers in SI units and ISO 8601 strings: the record's
// "summary" (docs/json.md says where each comes from).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exif/entry_store.h"

namespace vkb {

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
    // Made from the metadata directories (summary_metadata.cpp).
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
    // Of a video (summary_video.cpp); datetime_original, make, model,
    // width, height and the gps object are a video's too.
    kOffsetSource,
    kDuration,
    kRotation,
    kFrameRate,
    kVideoCodec,
    kAudioCodec,
    kContentIdentifier,
    // The camera's facts (summary_camera.cpp): lens, body, when and how large.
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

// The names of the fields, in the order above: "datetime_original", ...,
// "gps.latitude". A name "OBJECT.FIELD" is FIELD of an object OBJECT in
// JSON ("gps":{"latitude":...}); the fields of one object stand together.
extern const std::array<std::string_view, kSummaryFieldCount> kSummaryFieldNames;

inline std::string_view NameOf(SummaryField field) {
    return kSummaryFieldNames[static_cast<size_t>(field)];
}

struct SummaryValue {
    enum class Form { kAbsent, kText, kInteger, kReal, kList } form = Form::kAbsent;
    std::string text;               // kText: as the file has it (not necessarily UTF-8)
    std::vector<std::string> list;  // kList: texts, in the file's order
    int64_t integer = 0;
    double real = 0;
};

class Summary {
public:
    // Fills the summary from the entries of one file. A field is present
    // only when the file has what it is made of.
    void Collect(const EntryStore& store);

    const SummaryValue& operator[](SummaryField field) const { return values_[static_cast<size_t>(field)]; }

private:
    SummaryValue& At(SummaryField field) { return values_[static_cast<size_t>(field)]; }
    // The fields made from XMP, IPTC and the ICC profile, after the Exif
    // ones (which they only stand in for when Exif lacks them).
    void CollectMetadata(const EntryStore& store);
    // The fields a video's QuickTime directory gives, where the Exif gave none.
    void CollectVideo(const MetadataDirectory& quickTime);
    // The camera's fields, after the others (summary_camera.cpp): they
    // complete some of those (the lens, the date's fraction and offset, a
    // raw file's full size) from the maker note, XMP and SubIFDs.
    void CollectCamera(const EntryStore& store);

    std::array<SummaryValue, kSummaryFieldCount> values_;
};

}  // namespace vkb

/*
 * Pairs each summary field's number with its name, and finds the field again from a name typed in
 * any case.
 */
#include "listings/summary.h"

#include "listings/entry_key.h"

namespace korbu {

// A name's index is its enumerator's value: "gps.latitude" stands at 12, as kGpsLatitude does.
// Both lists must change together, since a name put in at one place alone shifts the fields after
// it, and a missing name leaves an empty string at the end.
const std::array<std::string_view, kSummaryFieldCount> kSummaryFieldNames = {
    "datetime_original",
    "make",
    "model",
    "lens",
    "exposure_time",
    "f_number",
    "iso",
    "focal_length",
    "focal_length_35mm",
    "orientation",
    "width",
    "height",
    "gps.latitude",
    "gps.longitude",
    "gps.altitude",
    "gps.timestamp",
    "datetime_source",
    "rating",
    "label",
    "keywords",
    "hierarchical_keywords",
    "title",
    "description",
    "creator",
    "copyright",
    "location.city",
    "location.state",
    "location.country",
    "location.country_code",
    "location.sublocation",
    "color_profile",
    "offset_source",
    "duration",
    "rotation",
    "frame_rate",
    "video_codec",
    "audio_codec",
    "content_identifier",
    "lens_source",
    "lens_make",
    "lens_serial",
    "lens_id",
    "serial",
    "serial_source",
    "shutter_count",
    "datetime_digitized",
    "datetime_modified",
    "megapixels",
    "burst_id",
    "lens_specification.focal_min",
    "lens_specification.focal_max",
    "lens_specification.aperture_min",
    "lens_specification.aperture_max",
};

// A linear search that returns the index of the first equal name as the field.
std::optional<SummaryField> FindSummaryField(std::string_view name) {
    for (size_t i = 0; i < kSummaryFieldNames.size(); ++i)
        if (EqualsIgnoringCase(kSummaryFieldNames[i], name)) return static_cast<SummaryField>(i);
    return std::nullopt;
}

}  // namespace korbu

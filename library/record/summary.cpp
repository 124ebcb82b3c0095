#include "record/summary.h"
#include "record/summary_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "record/typed_values.h"
#include "vkbcore.h"

namespace vkb {

using summary_values::Digits;
using summary_values::SetInteger;
using summary_values::SetReal;
using summary_values::SetText;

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
    // Made from the metadata directories.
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
    // Of a video.
    "offset_source",
    "duration",
    "rotation",
    "frame_rate",
    "video_codec",
    "audio_codec",
    "content_identifier",
    // The camera's.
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

namespace {

// The entries a summary is made of.
enum Fact {
    kDateTimeOriginal,
    kOffsetTimeOriginal,
    kMake,
    kModel,
    kLensModel,
    kExposureTime,
    kFNumber,
    kPhotographicSensitivity,
    kFocalLength,
    kFocalLengthIn35mmFilm,
    kOrientation,
    kPixelXDimension,
    kPixelYDimension,
    kImageWidth,
    kImageLength,
    kGpsLatitudeRef,
    kGpsLatitude,
    kGpsLongitudeRef,
    kGpsLongitude,
    kGpsAltitudeRef,
    kGpsAltitude,
    kGpsTimeStamp,
    kGpsDateStamp,
    kFactCount,
};

struct FactSource {
    Fact fact;
    uint32_t kind;  // the directory it is read from
    uint16_t tag;
};

constexpr FactSource kFacts[] = {
    {kDateTimeOriginal, VKB_KIND_EXIF, 0x9003},
    {kOffsetTimeOriginal, VKB_KIND_EXIF, 0x9011},
    {kMake, VKB_KIND_TIFF, 0x010F},
    {kModel, VKB_KIND_TIFF, 0x0110},
    {kLensModel, VKB_KIND_EXIF, 0xA434},
    {kExposureTime, VKB_KIND_EXIF, 0x829A},
    {kFNumber, VKB_KIND_EXIF, 0x829D},
    {kPhotographicSensitivity, VKB_KIND_EXIF, 0x8827},  // ISOSpeedRatings before Exif 2.3
    {kFocalLength, VKB_KIND_EXIF, 0x920A},
    {kFocalLengthIn35mmFilm, VKB_KIND_EXIF, 0xA405},
    {kOrientation, VKB_KIND_TIFF, 0x0112},
    {kPixelXDimension, VKB_KIND_EXIF, 0xA002},
    {kPixelYDimension, VKB_KIND_EXIF, 0xA003},
    {kImageWidth, VKB_KIND_TIFF, 0x0100},
    {kImageLength, VKB_KIND_TIFF, 0x0101},
    {kGpsLatitudeRef, VKB_KIND_GPS, 0x0001},
    {kGpsLatitude, VKB_KIND_GPS, 0x0002},
    {kGpsLongitudeRef, VKB_KIND_GPS, 0x0003},
    {kGpsLongitude, VKB_KIND_GPS, 0x0004},
    {kGpsAltitudeRef, VKB_KIND_GPS, 0x0005},
    {kGpsAltitude, VKB_KIND_GPS, 0x0006},
    {kGpsTimeStamp, VKB_KIND_GPS, 0x0007},
    {kGpsDateStamp, VKB_KIND_GPS, 0x001D},
};
static_assert(std::size(kFacts) == kFactCount);

// No two facts share a tag number, so the tag alone finds the fact, and the
// directory then confirms it.
constexpr auto kFactsByTag = [] {
    std::array<FactSource, kFactCount> sorted{};
    for (size_t i = 0; i < kFactCount; ++i) sorted[i] = kFacts[i];
    std::sort(sorted.begin(), sorted.end(),
              [](const FactSource& a, const FactSource& b) { return a.tag < b.tag; });
    return sorted;
}();

const FactSource* FactOf(uint32_t kind, uint16_t tag) {
    const auto* fact = std::lower_bound(kFactsByTag.begin(), kFactsByTag.end(), tag,
                                        [](const FactSource& p, uint16_t t) { return p.tag < t; });
    return fact != kFactsByTag.end() && fact->tag == tag && fact->kind == kind ? fact : nullptr;
}

// The rows of one file's facts, by fact; null where the file has none.
using Facts = std::array<const RawValue*, kFactCount>;

// An ASCII fact's text without the blanks that pad it; empty when the
// fact is missing or not ASCII.
std::string_view Text(const RawValue* row) {
    if (row == nullptr || row->type != 2) return {};
    std::string_view text = AsciiText(*row);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The first number of a numeric fact, as a finite double.
std::optional<double> Real(const RawValue* row, size_t index = 0) {
    double value = 0;
    if (row == nullptr || NumberCount(*row) <= index || !NumberAt(*row, index).Real(value))
        return std::nullopt;
    return value;
}

// The first number of a fact that must be a whole number; a BYTE counts
// (GPSAltitudeRef is one).
std::optional<int64_t> Integer(const RawValue* row) {
    if (row == nullptr) return std::nullopt;
    if (row->type == 1) return row->size == 0 ? std::nullopt : std::optional<int64_t>(row->At(0));
    const std::optional<double> value = Real(row);
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 9.0e15) return std::nullopt;
    return static_cast<int64_t>(*value);
}

// "YYYY:MM:DD" at the start of `text` as "YYYY-MM-DD"; empty when it is
// not a date (cameras write blanks or zeros when they do not know it).
std::string IsoDate(std::string_view text) {
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return {};
    if ((text[4] != ':' && text[4] != '-') || text[7] != text[4]) return {};
    std::string iso(text.substr(0, 10));
    iso[4] = iso[7] = '-';
    return iso;
}

// "YYYY:MM:DD HH:MM:SS" as "YYYY-MM-DDTHH:MM:SS", with "+HH:MM" appended when
// `offset` is one.
std::string IsoDateTime(std::string_view text, std::string_view offset) {
    std::string iso = IsoDate(text);
    if (iso.empty() || text.size() < 19 || (text[10] != ' ' && text[10] != 'T')) return {};
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return {};
    if (text[13] != ':' || text[16] != ':') return {};
    iso += 'T';
    iso += text.substr(11, 8);
    const int offsetHours = Digits(offset, 1, 2), offsetMinutes = Digits(offset, 4, 2);
    if (offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && offset[3] == ':' &&
        offsetHours >= 0 && offsetHours <= 14 && offsetMinutes >= 0 && offsetMinutes <= 59)
        iso += offset;
    return iso;
}

void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// GPSDateStamp and the three rationals of GPSTimeStamp (hours, minutes,
// seconds, UTC) as "YYYY-MM-DDTHH:MM:SS[.fraction]Z".
std::string GpsTimestamp(std::string_view dateStamp, const RawValue* timeStamp) {
    std::string iso = IsoDate(dateStamp);
    const std::optional<double> h = Real(timeStamp, 0), m = Real(timeStamp, 1), s = Real(timeStamp, 2);
    if (iso.empty() || !h || !m || !s || *h < 0 || *m < 0 || *s < 0) return {};
    double hours = *h, minutes = *m, seconds = *s;
    if (hours != std::floor(hours) || minutes != std::floor(minutes) || minutes >= 60 || seconds >= 60) {
        // Pieces that are not whole, or that run over: the time of day they add up to.
        const double total = hours * 3600 + minutes * 60 + seconds;
        hours = std::floor(total / 3600);
        minutes = std::floor((total - hours * 3600) / 60);
        seconds = total - hours * 3600 - minutes * 60;
    }
    if (hours >= 24) return {};
    iso += 'T';
    AppendTwoDigits(iso, static_cast<int>(hours));
    iso += ':';
    AppendTwoDigits(iso, static_cast<int>(minutes));
    iso += ':';
    const double whole = std::floor(seconds);
    AppendTwoDigits(iso, static_cast<int>(whole));
    if (seconds != whole) {
        // The fraction as the shortest decimal of the seconds has it.
        char digits[40];
        const auto end = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed).ptr;
        const std::string_view decimal(digits, static_cast<size_t>(end - digits));
        const size_t point = decimal.find('.');
        if (point != std::string_view::npos) iso += decimal.substr(point);
    }
    iso += 'Z';
    return iso;
}

// Degrees, minutes and seconds (as many as there are) in signed decimal
// degrees: negative for the reference `negative` ('S' or 'W').
std::optional<double> Degrees(const RawValue* value, std::string_view ref, char positive, char negative) {
    if (value == nullptr || ref.empty() || (ref[0] != positive && ref[0] != negative)) return std::nullopt;
    const size_t n = NumberCount(*value);
    if (n == 0) return std::nullopt;
    double degrees = 0;
    constexpr double kScale[3] = {1, 60, 3600};
    for (size_t i = 0; i < n && i < 3; ++i) {
        const std::optional<double> fact = Real(value, i);
        if (!fact) return std::nullopt;
        degrees += *fact / kScale[i];
    }
    return ref[0] == negative ? -degrees : degrees;
}

}  // namespace

void Summary::Collect(const EntryStore& store) {
    for (SummaryValue& value : values_) value.form = SummaryValue::Form::kAbsent;
    // The values of the facts' entries, by fact: the first entry of each.
    std::array<RawValue, kFactCount> values;
    Facts facts{};
    for (size_t d = 0; d < store.directories.size(); ++d) {
        const uint32_t kind = store.directoryKinds[d];
        for (const Entry& entry : store.directories[d]) {
            const FactSource* source = FactOf(kind, StoredToHost16(entry.rawTag, entry.byteOrder));
            if (source == nullptr || facts[source->fact] != nullptr) continue;
            values[source->fact] = RawValueOf(entry);
            facts[source->fact] = &values[source->fact];
        }
    }
    SetText(At(SummaryField::kDatetimeOriginal),
            IsoDateTime(Text(facts[kDateTimeOriginal]), Text(facts[kOffsetTimeOriginal])));
    SetText(At(SummaryField::kMake), Text(facts[kMake]));
    SetText(At(SummaryField::kModel), Text(facts[kModel]));
    SetText(At(SummaryField::kLens), Text(facts[kLensModel]));
    SetReal(At(SummaryField::kExposureTime), Real(facts[kExposureTime]));
    SetReal(At(SummaryField::kFNumber), Real(facts[kFNumber]));
    SetInteger(At(SummaryField::kIso), Integer(facts[kPhotographicSensitivity]));
    SetReal(At(SummaryField::kFocalLength), Real(facts[kFocalLength]));
    SetInteger(At(SummaryField::kFocalLength35mm), Integer(facts[kFocalLengthIn35mmFilm]));
    const std::optional<int64_t> orientation = Integer(facts[kOrientation]);
    if (orientation && *orientation >= 1 && *orientation <= 8)
        SetInteger(At(SummaryField::kOrientation), orientation);
    const std::optional<int64_t> pixelX = Integer(facts[kPixelXDimension]),
                                 pixelY = Integer(facts[kPixelYDimension]);
    SetInteger(At(SummaryField::kWidth), pixelX ? pixelX : Integer(facts[kImageWidth]));
    SetInteger(At(SummaryField::kHeight), pixelY ? pixelY : Integer(facts[kImageLength]));
    SetReal(At(SummaryField::kGpsLatitude),
            Degrees(facts[kGpsLatitude], Text(facts[kGpsLatitudeRef]), 'N', 'S'));
    SetReal(At(SummaryField::kGpsLongitude),
            Degrees(facts[kGpsLongitude], Text(facts[kGpsLongitudeRef]), 'E', 'W'));
    std::optional<double> altitude = Real(facts[kGpsAltitude]);
    if (altitude && Integer(facts[kGpsAltitudeRef]) == 1) altitude = -*altitude;
    SetReal(At(SummaryField::kGpsAltitude), altitude);
    SetText(At(SummaryField::kGpsTimestamp), GpsTimestamp(Text(facts[kGpsDateStamp]), facts[kGpsTimeStamp]));
    // XMP, IPTC and the profile first: a video's date stands in only
    // where none of them gave one.
    CollectMetadata(store);
    for (const MetadataDirectory& directory : store.metadata)
        if (directory.kind == kIfdQuickTime) CollectVideo(directory);
    // The camera's last: they complete the date, the lens and the size
    // from the maker note, XMP and the SubIFDs.
    CollectCamera(store);
}

}  // namespace vkb

#pragma once

// The facts of a photograph that people search and sort by, taken from its
// entries as numbers in SI units and ISO 8601 strings: JSON's "summary",
// and the default columns of --table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry_reader.h"
#include "text_listing.h"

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
};

inline constexpr size_t kSummaryFieldCount = 16;

// The names of the fields, in the order above: "datetime_original", ...,
// "gps.latitude" (the GPS fields are one object "gps" in JSON).
extern const std::array<std::string_view, kSummaryFieldCount> kSummaryFieldNames;

inline std::string_view NameOf(SummaryField field) {
    return kSummaryFieldNames[static_cast<size_t>(field)];
}

// The field named `name`, in any case.
std::optional<SummaryField> FindSummaryField(std::string_view name);

struct SummaryValue {
    enum class Form { kAbsent, kText, kInteger, kReal } form = Form::kAbsent;
    std::string text;  // kText: as the file has it (not necessarily UTF-8)
    int64_t integer = 0;
    double real = 0;
};

class Summary {
public:
    // Fills the summary from the entries of one file: `text[i]` and `raw[i]`
    // are the same entry (directory from the first, type and bytes from the
    // second). A field is present only when the file has what it is made of.
    void Collect(const std::vector<TextRow>& text, const std::vector<RawRow>& raw);

    const SummaryValue& operator[](SummaryField field) const { return values_[static_cast<size_t>(field)]; }

private:
    SummaryValue& At(SummaryField field) { return values_[static_cast<size_t>(field)]; }

    std::array<SummaryValue, kSummaryFieldCount> values_;
};

// The value as text: a string as it is, a number as JSON writes it.
void AppendSummaryText(std::string& out, const SummaryValue& value);

}  // namespace korbu

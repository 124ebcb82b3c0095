// The summary fields made from the metadata directories: XMP first, IPTC
// where XMP lacks a field (the two say the same things, XMP in UTF-8 with
// more room), the ICC profile's description. A date from them stands in
// for Exif's only when Exif has none.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/summary.h"
#include "record/summary_values.h"
#include "record/typed_values.h"
#include "vkbcore.h"

namespace vkb {

using summary_values::SetText;

namespace {

const MetadataDirectory* DirectoryOf(const EntryStore& store, uint32_t kind) {
    for (const MetadataDirectory& directory : store.metadata)
        if (directory.kind == kind) return &directory;
    return nullptr;
}

// The items of entry `i`: a list's NUL-ended texts, else its value text.
void AppendItems(const MetadataDirectory& directory, size_t i, std::vector<std::string>& items) {
    const Entry& entry = directory.entries[i];
    if (i >= directory.lists.size() || !directory.lists[i]) {
        items.emplace_back(entry.value.view());
        return;
    }
    const RawValue raw = RawValueOf(entry);
    const std::string_view bytes(reinterpret_cast<const char*>(raw.stored.data()), raw.stored.size());
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\0', at);
        if (end == std::string_view::npos) end = bytes.size();
        items.emplace_back(bytes.substr(at, end - at));
        at = end + 1;
    }
}

// The value text of the first entry keyed `key`; empty when there is none.
std::string_view First(const MetadataDirectory* directory, std::string_view key) {
    if (directory == nullptr) return {};
    for (size_t i = 0; i < directory->entries.size(); ++i)
        if (directory->keys[i] == key) return directory->entries[i].value.view();
    return {};
}

// The items of every entry keyed `key`, in their order.
std::vector<std::string> Items(const MetadataDirectory* directory, std::string_view key) {
    std::vector<std::string> items;
    if (directory == nullptr) return items;
    for (size_t i = 0; i < directory->entries.size(); ++i)
        if (directory->keys[i] == key) AppendItems(*directory, i, items);
    return items;
}

// The first text of those given that is not empty.
void SetFirstText(SummaryValue& value, std::string_view preferred, std::string_view fallback) {
    SetText(value, preferred.empty() ? fallback : preferred);
}

// A list without its empty items and without repeats, in its order.
void SetList(SummaryValue& value, const std::vector<std::string>& items) {
    std::vector<std::string> kept;
    for (const std::string& item : items) {
        if (item.empty()) continue;
        bool seen = false;
        for (const std::string& earlier : kept) seen = seen || earlier == item;
        if (!seen) kept.push_back(item);
    }
    if (kept.empty()) return;
    value.form = SummaryValue::Form::kList;
    value.list = std::move(kept);
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

bool ValidTime(int hours, int minutes, int seconds) {
    return hours <= 23 && minutes <= 59 && seconds <= 60;
}

bool ValidDate(int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// "+HH:MM" of an offset written "Z", "+HH:MM" or "+HHMM"; empty when it is none of them.
std::string Offset(std::string_view text) {
    if (text == "Z") return "+00:00";
    if (text.size() < 5 || (text[0] != '+' && text[0] != '-')) return {};
    const std::string_view hours = text.substr(1, 2);
    const std::string_view minutes = text.size() == 6 && text[3] == ':' ? text.substr(4, 2) : text.substr(3);
    if (!IsDigits(hours) || minutes.size() != 2 || !IsDigits(minutes) || Number(hours) > 14 ||
        Number(minutes) > 59)
        return {};
    std::string offset(1, text[0]);
    offset.append(hours).append(":").append(minutes);
    return offset;
}

// An XMP date "YYYY-MM-DDThh:mm:ss[.s][Z|+hh:mm]" as "YYYY-MM-DDThh:mm:ss[+hh:mm]"; a
// date without seconds of its time is not one the summary can say.
std::string XmpDate(std::string_view text) {
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return {};
    const std::string_view year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2),
                           hours = text.substr(11, 2), minutes = text.substr(14, 2),
                           seconds = text.substr(17, 2);
    for (const std::string_view part : {year, month, day, hours, minutes, seconds})
        if (!IsDigits(part)) return {};
    if (!ValidDate(Number(month), Number(day)) || !ValidTime(Number(hours), Number(minutes), Number(seconds)))
        return {};
    std::string_view rest = text.substr(19);
    if (!rest.empty() && rest[0] == '.') {
        size_t digits = 1;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        rest.remove_prefix(digits);
    }
    std::string iso(text.substr(0, 19));
    if (rest.empty()) return iso;
    const std::string offset = Offset(rest);
    return offset.empty() ? std::string() : iso + offset;
}

// IPTC's DateCreated "CCYYMMDD" and TimeCreated "HHMMSS[+HHMM]" as one ISO
// date and time.
std::string IptcDate(std::string_view date, std::string_view time) {
    if (date.size() != 8 || !IsDigits(date) || time.size() < 6 || !IsDigits(time.substr(0, 6))) return {};
    if (!ValidDate(Number(date.substr(4, 2)), Number(date.substr(6, 2))) ||
        !ValidTime(Number(time.substr(0, 2)), Number(time.substr(2, 2)), Number(time.substr(4, 2))))
        return {};
    std::string iso(date.substr(0, 4));
    iso.append("-").append(date.substr(4, 2)).append("-").append(date.substr(6, 2));
    iso.append("T").append(time.substr(0, 2)).append(":").append(time.substr(2, 2));
    iso.append(":").append(time.substr(4, 2));
    if (time.size() == 6) return iso;
    const std::string offset = Offset(time.substr(6));
    return offset.empty() ? std::string() : iso + offset;
}

// xmp:Rating: a whole number from -1 (rejected) to 5 stars, written as a
// real by some writers ("4.0").
std::optional<int64_t> Rating(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (!IsDigits(whole) || whole.size() > 2) return std::nullopt;
    if (point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        if (fraction.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
    }
    const int64_t rating = negative ? -Number(whole) : Number(whole);
    if (rating < -1 || rating > 5) return std::nullopt;
    return rating;
}

}  // namespace

void Summary::CollectMetadata(const EntryStore& store) {
    const MetadataDirectory* xmp = DirectoryOf(store, VKB_KIND_XMP);
    const MetadataDirectory* iptc = DirectoryOf(store, VKB_KIND_IPTC);
    const MetadataDirectory* icc = DirectoryOf(store, VKB_KIND_ICC_PROFILE);

    SummaryValue& datetime = At(SummaryField::kDatetimeOriginal);
    if (datetime.form != SummaryValue::Form::kAbsent) {
        // Where the date came from is said whatever else the file has, so
        // that a catalogue can tell an Exif date from one taken elsewhere.
        SetText(At(SummaryField::kDatetimeSource), "exif");
    } else {
        std::string xmpDate = XmpDate(First(xmp, "exif:DateTimeOriginal"));
        if (xmpDate.empty()) xmpDate = XmpDate(First(xmp, "photoshop:DateCreated"));
        const std::string iptcDate = IptcDate(First(iptc, "DateCreated"), First(iptc, "TimeCreated"));
        if (!xmpDate.empty()) {
            SetText(datetime, xmpDate);
            SetText(At(SummaryField::kDatetimeSource), "xmp");
        } else if (!iptcDate.empty()) {
            SetText(datetime, iptcDate);
            SetText(At(SummaryField::kDatetimeSource), "iptc");
        }
    }

    const std::optional<int64_t> rating = Rating(First(xmp, "xmp:Rating"));
    if (rating) {
        At(SummaryField::kRating).form = SummaryValue::Form::kInteger;
        At(SummaryField::kRating).integer = *rating;
    }
    SetText(At(SummaryField::kLabel), First(xmp, "xmp:Label"));

    // Keywords of both, in the order their directories were found.
    std::vector<std::string> keywords;
    for (const MetadataDirectory& directory : store.metadata) {
        std::vector<std::string> more;
        if (&directory == xmp) more = Items(xmp, "dc:subject");
        if (&directory == iptc) more = Items(iptc, "Keywords");
        keywords.insert(keywords.end(), more.begin(), more.end());
    }
    SetList(At(SummaryField::kKeywords), keywords);
    SetList(At(SummaryField::kHierarchicalKeywords), Items(xmp, "lr:hierarchicalSubject"));

    SetFirstText(At(SummaryField::kTitle), First(xmp, "dc:title"), First(iptc, "ObjectName"));
    SetFirstText(At(SummaryField::kDescription), First(xmp, "dc:description"),
                 First(iptc, "Caption-Abstract"));
    const std::vector<std::string> creators = Items(xmp, "dc:creator");
    SetList(At(SummaryField::kCreator), creators.empty() ? Items(iptc, "By-line") : creators);
    SetFirstText(At(SummaryField::kCopyright), First(xmp, "dc:rights"), First(iptc, "CopyrightNotice"));

    SetFirstText(At(SummaryField::kLocationCity), First(xmp, "photoshop:City"), First(iptc, "City"));
    SetFirstText(At(SummaryField::kLocationState), First(xmp, "photoshop:State"),
                 First(iptc, "Province-State"));
    SetFirstText(At(SummaryField::kLocationCountry), First(xmp, "photoshop:Country"),
                 First(iptc, "Country-PrimaryLocationName"));
    SetFirstText(At(SummaryField::kLocationCountryCode), First(xmp, "Iptc4xmpCore:CountryCode"),
                 First(iptc, "Country-PrimaryLocationCode"));
    SetFirstText(At(SummaryField::kLocationSublocation), First(xmp, "Iptc4xmpCore:Location"),
                 First(iptc, "Sub-location"));

    SetText(At(SummaryField::kColorProfile), First(icc, "ProfileDescription"));
}

}  // namespace vkb

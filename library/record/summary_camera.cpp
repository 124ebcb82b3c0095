// The summary's camera fields: which lens, which body, how many shutter
// releases, when to the fraction of a second and in which time zone, and
// how large the full image is. Each comes from the Exif entry that holds it
// where there is one, and otherwise from the maker's note (read as its own
// directory), XMP, or a raw file's SubIFDs; a "..._source" field says which.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "exif/maker_note_layout.h"
#include "record/summary.h"
#include "record/summary_values.h"
#include "record/typed_values.h"
#include "vkbcore.h"

namespace vkb {

using summary_values::Digits;
using summary_values::Present;
using summary_values::SetInteger;
using summary_values::SetReal;
using summary_values::SetText;

namespace {

enum CameraFact {
    // Exif and IFD0
    kMake,
    kMakerNote,
    kLensModel,
    kLensMake,
    kLensSerialNumber,
    kLensSpecification,
    kBodySerialNumber,
    kDateTimeOriginal,
    kSubSecTimeOriginal,
    kOffsetTimeOriginal,
    kDateTimeDigitized,
    kSubSecTimeDigitized,
    kOffsetTimeDigitized,
    kDateTime,
    kSubSecTime,
    kOffsetTime,
    kNewSubfileType,
    kImageWidth,
    kImageLength,
    // The maker's note
    kNoteLens,
    kNoteLensSerial,
    kNoteLensSpecification,  // four rationals, as LensSpecification
    kNoteLensId,
    kNoteSerial,
    kNoteShutterCount,
    kNoteTimeZone,
    kNoteContentIdentifier,
    kNoteBurstId,
    kCameraFactCount,
};

struct Source {
    CameraFact fact;
    uint32_t kind;  // the directory
    uint16_t tag;
};

constexpr Source kExifSources[] = {
    {kMake, VKB_KIND_TIFF, 0x010F},
    {kMakerNote, VKB_KIND_EXIF, 0x927C},
    {kLensModel, VKB_KIND_EXIF, 0xA434},
    {kLensMake, VKB_KIND_EXIF, 0xA433},
    {kLensSerialNumber, VKB_KIND_EXIF, 0xA435},
    {kLensSpecification, VKB_KIND_EXIF, 0xA432},
    {kBodySerialNumber, VKB_KIND_EXIF, 0xA431},
    {kDateTimeOriginal, VKB_KIND_EXIF, 0x9003},
    {kSubSecTimeOriginal, VKB_KIND_EXIF, 0x9291},
    {kOffsetTimeOriginal, VKB_KIND_EXIF, 0x9011},
    {kDateTimeDigitized, VKB_KIND_EXIF, 0x9004},
    {kSubSecTimeDigitized, VKB_KIND_EXIF, 0x9292},
    {kOffsetTimeDigitized, VKB_KIND_EXIF, 0x9012},
    {kDateTime, VKB_KIND_TIFF, 0x0132},
    {kSubSecTime, VKB_KIND_EXIF, 0x9290},
    {kOffsetTime, VKB_KIND_EXIF, 0x9010},
    {kNewSubfileType, VKB_KIND_TIFF, 0x00FE},
    {kImageWidth, VKB_KIND_TIFF, 0x0100},
    {kImageLength, VKB_KIND_TIFF, 0x0101},
};

// Where each maker keeps these facts in plain form, one table per maker
// (the enciphered ones, Nikon's LensData and Sony's 0x9050, are left out).
constexpr Source kCanonFacts[] = {
    {kNoteLensId, VKB_KIND_MAKER_NOTE, 0x0001},  // CameraSettings, SHORT 22: LensType
    {kNoteSerial, VKB_KIND_MAKER_NOTE, 0x000C},
    {kNoteTimeZone, VKB_KIND_MAKER_NOTE, 0x0035},  // TimeInfo
    {kNoteLens, VKB_KIND_MAKER_NOTE, 0x0095},
};
constexpr Source kNikonFacts[] = {
    {kNoteSerial, VKB_KIND_MAKER_NOTE, 0x001D},
    {kNoteTimeZone, VKB_KIND_MAKER_NOTE, 0x0024},  // WorldTime
    {kNoteLensSpecification, VKB_KIND_MAKER_NOTE, 0x0084},
    {kNoteShutterCount, VKB_KIND_MAKER_NOTE, 0x00A7},
};
constexpr Source kOlympusFacts[] = {
    {kNoteSerial, VKB_KIND_MAKER_NOTE_EQUIPMENT, 0x0101},
    {kNoteLensId, VKB_KIND_MAKER_NOTE_EQUIPMENT, 0x0201},
    {kNoteLensSerial, VKB_KIND_MAKER_NOTE_EQUIPMENT, 0x0202},
    {kNoteLens, VKB_KIND_MAKER_NOTE_EQUIPMENT, 0x0203},
};
constexpr Source kPanasonicFacts[] = {
    {kNoteLens, VKB_KIND_MAKER_NOTE, 0x0051},
    {kNoteLensSerial, VKB_KIND_MAKER_NOTE, 0x0052},
};
constexpr Source kPentaxFacts[] = {
    {kNoteLensId, VKB_KIND_MAKER_NOTE, 0x003F},  // LensRec: series and number
    {kNoteSerial, VKB_KIND_MAKER_NOTE, 0x0229},
};
constexpr Source kSonyFacts[] = {
    {kNoteLensId, VKB_KIND_MAKER_NOTE, 0xB027},
};
constexpr Source kSamsungFacts[] = {
    {kNoteSerial, VKB_KIND_MAKER_NOTE, 0xA002},
    {kNoteLensId, VKB_KIND_MAKER_NOTE, 0xA003},
};
constexpr Source kAppleFacts[] = {
    {kNoteBurstId, VKB_KIND_MAKER_NOTE, 0x000B},
    {kNoteContentIdentifier, VKB_KIND_MAKER_NOTE, 0x0011},
};

std::span<const Source> MakerFacts(MakerFamily family) {
    switch (family) {
        case MakerFamily::kCanon:
            return kCanonFacts;
        case MakerFamily::kNikon:
            return kNikonFacts;
        case MakerFamily::kOlympus:
            return kOlympusFacts;
        case MakerFamily::kPanasonic:
            return kPanasonicFacts;
        case MakerFamily::kPentax:
            return kPentaxFacts;
        case MakerFamily::kSony:
            return kSonyFacts;
        case MakerFamily::kSamsung:
            return kSamsungFacts;
        case MakerFamily::kApple:
            return kAppleFacts;
        case MakerFamily::kFujifilm:  // its InternalSerialNumber names a circuit board, not the body
        case MakerFamily::kNone:
            break;
    }
    return {};
}

using Facts = std::array<std::optional<RawValue>, kCameraFactCount>;

uint16_t HostTag(const Entry& entry) {
    return StoredToHost16(entry.rawTag, entry.byteOrder);
}

// The first entry of each source found in `entries` of directory `kind`.
void Gather(std::span<const Source> sources, uint32_t kind, const std::vector<Entry>& entries, Facts& facts) {
    for (const Entry& entry : entries) {
        const uint16_t tag = HostTag(entry);
        for (const Source& source : sources)
            if (source.kind == kind && source.tag == tag && !facts[source.fact])
                facts[source.fact] = RawValueOf(entry);
    }
}

// An ASCII fact's text without the blanks and NULs that pad it.
std::string_view Text(const std::optional<RawValue>& value) {
    if (!value || value->type != kTypeAscii) return {};
    std::string_view text = AsciiText(*value);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

std::optional<double> Real(const std::optional<RawValue>& value, size_t index = 0) {
    double real = 0;
    if (!value || NumberCount(*value) <= index || !NumberAt(*value, index).Real(real)) return std::nullopt;
    return real;
}

std::optional<int64_t> Whole(const std::optional<RawValue>& value, size_t index = 0) {
    if (value && value->type == kTypeByte)
        return index < value->stored.size() ? std::optional<int64_t>(value->stored[index]) : std::nullopt;
    const auto real = Real(value, index);
    if (!real || *real != std::floor(*real) || std::fabs(*real) > 9.0e15) return std::nullopt;
    return static_cast<int64_t>(*real);
}

// ---- dates ----

// "YYYY:MM:DD HH:MM:SS" as "YYYY-MM-DDTHH:MM:SS"; empty when it is not one.
std::string IsoLocalTime(std::string_view text) {
    if (text.size() < 19) return {};
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return {};
    if ((text[4] != ':' && text[4] != '-') || text[7] != text[4] || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':')
        return {};
    std::string iso(text.substr(0, 19));
    iso[4] = iso[7] = '-';
    iso[10] = 'T';
    return iso;
}

// The digits of a SubSecTime value, the fraction of the second: "762" is
// 0.762 s. Blanks pad it; anything else but digits makes it no fraction.
std::string_view Fraction(std::string_view subSec) {
    while (!subSec.empty() && subSec.back() == ' ') subSec.remove_suffix(1);
    while (!subSec.empty() && subSec.front() == ' ') subSec.remove_prefix(1);
    if (subSec.empty() ||
        !std::all_of(subSec.begin(), subSec.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return subSec;
}

// An OffsetTime value, "+HH:MM" or "-HH:MM", when it is one.
std::string_view Offset(std::string_view text) {
    const int hours = Digits(text, 1, 2), minutes = Digits(text, 4, 2);
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' || hours < 0 || hours > 14 ||
        minutes < 0 || minutes > 59)
        return {};
    return text;
}

std::string OffsetText(int32_t minutes) {
    std::string text(1, minutes < 0 ? '-' : '+');
    const int32_t m = std::abs(minutes);
    text += static_cast<char>('0' + m / 600);
    text += static_cast<char>('0' + m / 60 % 10);
    text += ':';
    text += static_cast<char>('0' + m % 60 / 10);
    text += static_cast<char>('0' + m % 10);
    return text;
}

// The time zone the maker's note keeps, in minutes east of UTC, with the
// daylight saving time in force then:
//   Canon TimeInfo (LONG[4]): size, TimeZone (minutes), TimeZoneCity, DaylightSavings (0 or 60)
//   Nikon WorldTime (4 bytes, the note's order): TimeZone (SSHORT, minutes), DaylightSavings (0/1), date
//   format
std::optional<int32_t> NoteTimeZone(MakerFamily family, const std::optional<RawValue>& value) {
    if (!value) return std::nullopt;
    std::optional<int64_t> minutes;
    if (family == MakerFamily::kCanon) {
        const auto zone = Whole(value, 1), daylight = Whole(value, 3);
        if (zone && daylight && (*daylight == 0 || *daylight == 60))
            minutes = static_cast<int32_t>(static_cast<uint32_t>(*zone)) + *daylight;
    } else if (family == MakerFamily::kNikon && value->type == kTypeUndefined && value->stored.size() >= 4) {
        const auto zone = static_cast<int16_t>(Load16(value->order, value->stored.first<2>()));
        if (value->stored[2] <= 1) minutes = zone + (value->stored[2] ? 60 : 0);
    }
    if (!minutes || std::abs(*minutes) > 14 * 60) return std::nullopt;
    return static_cast<int32_t>(*minutes);
}

// "YYYY-MM-DDTHH:MM:SS[.fff][+HH:MM]" from a date, its fraction and its
// offset (the Exif offset, else the note's, else none); which offset was
// taken goes to `offsetSource`.
std::string CameraTime(std::string_view dateTime, std::string_view subSec, std::string_view offset,
                       std::optional<int32_t> noteZone, std::string_view& offsetSource) {
    std::string iso = IsoLocalTime(dateTime);
    offsetSource = {};
    if (iso.empty()) return iso;
    if (const std::string_view fraction = Fraction(subSec); !fraction.empty()) {
        iso += '.';
        iso += fraction;
    }
    if (const std::string_view exif = Offset(offset); !exif.empty()) {
        iso += exif;
        offsetSource = "exif";
    } else if (noteZone) {
        iso += OffsetText(*noteZone);
        offsetSource = "maker_note";
    }
    return iso;
}

// ---- lens ----

// A lens number that names a lens only through a table of the maker's: as
// the number (or numbers) the note holds, never as a guessed name.
//   Canon: CameraSettings' 23rd SHORT; Sony, Samsung: the entry's number;
//   Pentax LensRec: series and number bytes, "3 44";
//   Olympus LensType (6 bytes): make, unknown, model, sub-model, "0 01 00" in hexadecimal.
std::string LensId(MakerFamily family, const std::optional<RawValue>& value) {
    if (!value) return {};
    std::optional<int64_t> number;
    switch (family) {
        case MakerFamily::kCanon:
            if (value->type == kTypeShort || value->type == kTypeSShort) number = Whole(value, 22);
            break;
        case MakerFamily::kSony:
        case MakerFamily::kSamsung:
            number = Whole(value, 0);
            break;
        case MakerFamily::kPentax: {
            const auto series = Whole(value, 0), model = Whole(value, 1);
            if (series && model) return std::to_string(*series) + ' ' + std::to_string(*model);
            return {};
        }
        case MakerFamily::kOlympus: {
            if (value->stored.size() < 4) return {};
            char text[16];
            static constexpr char kHex[] = "0123456789abcdef";
            const uint8_t make = value->stored[0], model = value->stored[2], sub = value->stored[3];
            size_t n = 0;
            if (make >= 16) text[n++] = kHex[make >> 4];
            text[n++] = kHex[make & 15];
            for (const uint8_t b : {model, sub}) {
                text[n++] = ' ';
                text[n++] = kHex[b >> 4];
                text[n++] = kHex[b & 15];
            }
            return std::string(text, n);
        }
        default:
            break;
    }
    // 0 and 65535 stand for no lens known.
    if (!number || *number <= 0 || *number == 65535) return {};
    return std::to_string(*number);
}

// The serial number the note keeps: Canon's as a LONG, the others' as text.
std::string NoteSerial(const std::optional<RawValue>& value) {
    if (!value) return {};
    if (value->type == kTypeAscii) return std::string(Text(value));
    const auto number = Whole(value);
    return number && *number > 0 ? std::to_string(*number) : std::string{};
}

// ---- image size ----

struct Image {
    int64_t width = 0;
    int64_t height = 0;
    int64_t subfileType = 0;  // NewSubfileType; 0 (or none) is a full-resolution image
};

// The images of the SubIFDs: each directory's run of entries is ascending
// by tag (sub_image_reader.h), so a tag not above the one before starts
// the next.
std::vector<Image> SubImages(const MetadataDirectory& directory) {
    std::vector<Image> images;
    int32_t last = 0x10000;
    for (const Entry& entry : directory.entries) {
        if (entry.tag <= last) images.emplace_back();
        last = entry.tag;
        const std::optional<RawValue> value = RawValueOf(entry);
        const int64_t number = Whole(value).value_or(0);
        if (entry.tag == 0x00FE) images.back().subfileType = number;
        if (entry.tag == 0x0100) images.back().width = number;
        if (entry.tag == 0x0101) images.back().height = number;
    }
    return images;
}

// The main image: the largest full-resolution one, else the largest.
std::optional<Image> MainImage(std::span<const Image> images) {
    std::optional<Image> best;
    for (const bool fullOnly : {true, false}) {
        for (const Image& image : images) {
            if (image.width <= 0 || image.height <= 0 || (fullOnly && (image.subfileType & 1))) continue;
            if (!best || image.width * image.height > best->width * best->height) best = image;
        }
        if (best) break;
    }
    return best;
}

// Megapixels as the peer readers print them: one decimal from 1 up, three
// below, rounded as printf rounds the double (0.0075 is a little below
// 0.0075 as a double, and prints as 0.007).
double Megapixels(int64_t width, int64_t height) {
    const double megapixels = static_cast<double>(width) * static_cast<double>(height) / 1e6;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", megapixels >= 1 ? 1 : 3, megapixels);
    return std::strtod(text, nullptr);
}

// ---- orientation ----

// A turn or mirror of the image as it acts on a point (x right, y down):
// the eight of them are the Exif orientations.
struct Turn {
    int xx, xy, yx, yy;
    Turn Then(const Turn& next) const {  // this one first, then `next`
        return {next.xx * xx + next.xy * yx, next.xx * xy + next.xy * yy, next.yx * xx + next.yy * yx,
                next.yx * xy + next.yy * yy};
    }
    bool operator==(const Turn&) const = default;
};

// Exif orientation n is kOrientations[n - 1]: how the stored image is
// turned for display.
constexpr Turn kOrientations[8] = {
    {1, 0, 0, 1},    // 1 as stored
    {-1, 0, 0, 1},   // 2 mirrored left to right
    {-1, 0, 0, -1},  // 3 turned 180 degrees
    {1, 0, 0, -1},   // 4 mirrored top to bottom
    {0, 1, 1, 0},    // 5 mirrored left to right, then turned 90 degrees anticlockwise
    {0, -1, 1, 0},   // 6 turned 90 degrees clockwise
    {0, -1, -1, 0},  // 7 mirrored left to right, then turned 90 degrees clockwise
    {0, 1, -1, 0},   // 8 turned 90 degrees anticlockwise
};

// The Exif orientation of a HEIF file's transforms, applied in their
// order: 'irot' turns anticlockwise by quarter turns, 'imir' mirrors about
// the vertical axis (0) or the horizontal one (1).
std::optional<int64_t> HeifOrientation(const MetadataDirectory& directory) {
    Turn turn = kOrientations[0];
    bool any = false;
    for (size_t i = 0; i < directory.entries.size() && i < directory.keys.size(); ++i) {
        const std::optional<int64_t> value = Whole(RawValueOf(directory.entries[i]));
        if (!value) continue;
        if (directory.keys[i].view() == "irot") {
            for (int64_t q = 0; q < (*value & 3); ++q) turn = turn.Then(kOrientations[7]);
        } else if (directory.keys[i].view() == "imir") {
            turn = turn.Then(kOrientations[*value & 1 ? 3 : 1]);
        } else {
            continue;
        }
        any = true;
    }
    for (int64_t n = 0; any && n < 8; ++n)
        if (kOrientations[n] == turn) return n + 1;
    return std::nullopt;
}

const MetadataDirectory* Directory(const EntryStore& store, uint32_t kind) {
    for (const MetadataDirectory& directory : store.metadata)
        if (directory.kind == kind) return &directory;
    return nullptr;
}

// XMP's aux:Lens, when the XMP reader gave one.
std::string_view XmpLens(const EntryStore& store) {
    const MetadataDirectory* xmp = Directory(store, VKB_KIND_XMP);
    if (xmp == nullptr) return {};
    for (size_t i = 0; i < xmp->entries.size() && i < xmp->keys.size(); ++i)
        if (xmp->keys[i].view() == "aux:Lens") return xmp->entries[i].value.view();
    return {};
}

}  // namespace

void Summary::CollectCamera(const EntryStore& store) {
    Facts facts;
    for (size_t d = 0; d < store.directories.size(); ++d)
        Gather(kExifSources, store.directoryKinds[d], store.directories[d], facts);
    const ByteOrder fileOrder = facts[kMake] ? facts[kMake]->order : ByteOrder::kLittle;
    const std::optional<MakerNoteLayout> layout =
        facts[kMakerNote] ? IdentifyMakerNote(Text(facts[kMake]), facts[kMakerNote]->stored, fileOrder)
                          : std::nullopt;
    const MakerFamily family = layout ? layout->family : MakerFamily::kNone;
    for (const uint32_t kind : {VKB_KIND_MAKER_NOTE, VKB_KIND_MAKER_NOTE_EQUIPMENT})
        if (const MetadataDirectory* note = Directory(store, kind))
            Gather(MakerFacts(family), kind, note->entries, facts);

    // The dates, to the fraction of the second, in their time zone.
    const std::optional<int32_t> noteZone = NoteTimeZone(family, facts[kNoteTimeZone]);
    std::string_view offsetSource;
    const std::string original = CameraTime(Text(facts[kDateTimeOriginal]), Text(facts[kSubSecTimeOriginal]),
                                            Text(facts[kOffsetTimeOriginal]), noteZone, offsetSource);
    if (!original.empty()) {
        At(SummaryField::kDatetimeOriginal).form = SummaryValue::Form::kAbsent;
        SetText(At(SummaryField::kDatetimeOriginal), original);
        SetText(At(SummaryField::kDatetimeSource), "exif");
        SetText(At(SummaryField::kOffsetSource), offsetSource);
    }
    std::string_view unused;
    SetText(At(SummaryField::kDatetimeDigitized),
            CameraTime(Text(facts[kDateTimeDigitized]), Text(facts[kSubSecTimeDigitized]),
                       Text(facts[kOffsetTimeDigitized]), noteZone, unused));
    // The camera's zone is no word on a change made later, by software.
    SetText(At(SummaryField::kDatetimeModified), CameraTime(Text(facts[kDateTime]), Text(facts[kSubSecTime]),
                                                            Text(facts[kOffsetTime]), std::nullopt, unused));

    // The lens: the Exif's, else the maker's own name for it, else XMP's.
    if (Present(At(SummaryField::kLens))) {
        SetText(At(SummaryField::kLensSource), "exif");
    } else if (const std::string_view lens = Text(facts[kNoteLens]); !lens.empty()) {
        SetText(At(SummaryField::kLens), lens);
        SetText(At(SummaryField::kLensSource), "maker_note");
    } else if (const std::string_view xmp = XmpLens(store); !xmp.empty()) {
        SetText(At(SummaryField::kLens), xmp);
        SetText(At(SummaryField::kLensSource), "xmp");
    }
    SetText(At(SummaryField::kLensMake), Text(facts[kLensMake]));
    const std::string_view lensSerial = Text(facts[kLensSerialNumber]);
    SetText(At(SummaryField::kLensSerial), lensSerial.empty() ? Text(facts[kNoteLensSerial]) : lensSerial);
    SetText(At(SummaryField::kLensId), LensId(family, facts[kNoteLensId]));
    const std::optional<RawValue>& lensRange =
        facts[kLensSpecification] ? facts[kLensSpecification] : facts[kNoteLensSpecification];
    if (lensRange && (lensRange->type == kTypeRational) && NumberCount(*lensRange) == 4) {
        const SummaryField fields[4] = {SummaryField::kLensFocalMin, SummaryField::kLensFocalMax,
                                        SummaryField::kLensApertureMin, SummaryField::kLensApertureMax};
        for (size_t i = 0; i < 4; ++i) {
            const auto value = Real(lensRange, i);
            // A zero stands for a value the lens does not report.
            if (value && *value > 0) SetReal(At(fields[i]), value);
        }
    }

    // The body.
    if (const std::string_view serial = Text(facts[kBodySerialNumber]); !serial.empty()) {
        SetText(At(SummaryField::kSerial), serial);
        SetText(At(SummaryField::kSerialSource), "exif");
    } else if (const std::string note = NoteSerial(facts[kNoteSerial]); !note.empty()) {
        SetText(At(SummaryField::kSerial), note);
        SetText(At(SummaryField::kSerialSource), "maker_note");
    }
    SetInteger(At(SummaryField::kShutterCount), Whole(facts[kNoteShutterCount]));
    SetText(At(SummaryField::kContentIdentifier), Text(facts[kNoteContentIdentifier]));
    SetText(At(SummaryField::kBurstId), Text(facts[kNoteBurstId]));

    // A HEIF file's turn of its image, which phones write instead of the
    // Exif orientation.
    if (!Present(At(SummaryField::kOrientation)))
        if (const MetadataDirectory* heif = Directory(store, VKB_KIND_HEIF_PROPERTIES))
            SetInteger(At(SummaryField::kOrientation), HeifOrientation(*heif));

    // A raw file's full image: the largest full-resolution one of IFD0 and
    // its SubIFDs, when it has SubIFDs (IFD0 often holds a preview).
    if (const MetadataDirectory* subImages = Directory(store, VKB_KIND_SUB_IMAGES)) {
        std::vector<Image> images = SubImages(*subImages);
        images.push_back({Whole(facts[kImageWidth]).value_or(0), Whole(facts[kImageLength]).value_or(0),
                          Whole(facts[kNewSubfileType]).value_or(0)});
        if (const std::optional<Image> main = MainImage(images)) {
            At(SummaryField::kWidth).form = At(SummaryField::kHeight).form = SummaryValue::Form::kAbsent;
            SetInteger(At(SummaryField::kWidth), main->width);
            SetInteger(At(SummaryField::kHeight), main->height);
        }
    }
    if (At(SummaryField::kWidth).form == SummaryValue::Form::kInteger &&
        At(SummaryField::kHeight).form == SummaryValue::Form::kInteger &&
        At(SummaryField::kWidth).integer > 0 && At(SummaryField::kHeight).integer > 0) {
        // An image of less than half a thousandth of a megapixel (a 16x16
        // preview) has no figure: 0 would say there is no image at all.
        const double megapixels =
            Megapixels(At(SummaryField::kWidth).integer, At(SummaryField::kHeight).integer);
        if (megapixels > 0) SetReal(At(SummaryField::kMegapixels), megapixels);
    }
}

}  // namespace vkb

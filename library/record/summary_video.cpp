// The summary of a video, from the entries of its QuickTime directory
// (parsing/quicktime_*): when it was taken, how long it runs, its picture's
// size, turn and frame rate, its codecs, where it was taken, and the
// identifier that pairs it with a Live Photo's still image.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "exif/quicktime_tags.h"
#include "record/iso6709.h"
#include "record/summary.h"
#include "record/summary_values.h"
#include "record/typed_values.h"

namespace vkb {

using summary_values::Digits;

namespace {

constexpr std::string_view kQuickTimeSource = "quicktime";
// Times before this year are a clock that was never set (0 is 1904).
constexpr int kFirstYear = 1970;

// "YYYY?MM?DD?HH:MM:SS" (the separators `dateMark` and `timeMark`) as
// "YYYY-MM-DDTHH:MM:SS"; empty for anything else, or a year before 1970.
std::string DateTime(std::string_view text, char dateMark, char timeMark) {
    if (text.size() < 19 || text[4] != dateMark || text[7] != dateMark || text[10] != timeMark ||
        text[13] != ':' || text[16] != ':')
        return {};
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60)
        return {};
    std::string iso(text.substr(0, 19));
    iso[4] = iso[7] = '-';
    iso[10] = 'T';
    return iso;
}

// The offset that ends a creation date: "+0200", "+02:00", "Z"; as
// "+02:00" or "Z", and empty when there is none or it is not one.
std::string Offset(std::string_view text) {
    if (text == "Z") return "Z";
    if (text.size() != 5 && text.size() != 6) return {};
    if (text[0] != '+' && text[0] != '-') return {};
    const bool colon = text.size() == 6;
    if (colon && text[3] != ':') return {};
    const int hours = Digits(text, 1, 2), minutes = Digits(text, colon ? 4 : 3, 2);
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) return {};
    std::string offset(text.substr(0, 3));
    offset += ':';
    offset += text.substr(colon ? 4 : 3, 2);
    return offset;
}

// What the directory says, its first entry of each kind; a track's facts
// from the first video track and the first sound track.
struct VideoFacts {
    std::string_view creationDate, createDate, make, model, location, contentIdentifier;
    std::string_view videoCodec, audioCodec;
    std::optional<double> duration, width, height, frameRate;
    std::optional<int64_t> rotation;
};

std::string_view TextOf(const Entry& entry) {
    const RawValue value = RawValueOf(entry);
    return value.type == 2 ? AsciiText(value) : std::string_view();
}

std::optional<double> RealOf(const Entry& entry) {
    const RawValue value = RawValueOf(entry);
    double real = 0;
    if (NumberCount(value) == 0 || !NumberAt(value, 0).Real(real)) return std::nullopt;
    return real;
}

void Keep(std::string_view& slot, std::string_view text) {
    if (slot.empty()) slot = text;
}
void Keep(std::optional<double>& slot, std::optional<double> value) {
    if (!slot) slot = value;
}

VideoFacts Gather(const MetadataDirectory& quickTime) {
    VideoFacts facts;
    // The track the entries belong to: its handler's entry leads them.
    enum class Track { kNone, kFirstVideo, kFirstSound, kOther } track = Track::kNone;
    bool videoSeen = false, soundSeen = false;
    for (const Entry& entry : quickTime.entries) {
        switch (entry.tag) {
            case kQtHandlerType: {
                const std::string_view handler = TextOf(entry);
                track = Track::kOther;
                if (handler == "vide" && !videoSeen) track = Track::kFirstVideo, videoSeen = true;
                if (handler == "soun" && !soundSeen) track = Track::kFirstSound, soundSeen = true;
                break;
            }
            case kQtCreationDate:
                Keep(facts.creationDate, TextOf(entry));
                break;
            case kQtCreateDate:
                Keep(facts.createDate, TextOf(entry));
                break;
            case kQtMake:
                Keep(facts.make, TextOf(entry));
                break;
            case kQtModel:
                Keep(facts.model, TextOf(entry));
                break;
            case kQtGpsCoordinates:
                Keep(facts.location, TextOf(entry));
                break;
            case kQtContentIdentifier:
                Keep(facts.contentIdentifier, TextOf(entry));
                break;
            case kQtDuration:
                Keep(facts.duration, RealOf(entry));
                break;
            default:
                break;
        }
        if (track == Track::kFirstVideo) {
            if (entry.tag == kQtImageWidth) Keep(facts.width, RealOf(entry));
            if (entry.tag == kQtImageHeight) Keep(facts.height, RealOf(entry));
            if (entry.tag == kQtVideoFrameRate) Keep(facts.frameRate, RealOf(entry));
            if (entry.tag == kQtCompressorId) Keep(facts.videoCodec, TextOf(entry));
            if (entry.tag == kQtRotation && !facts.rotation)
                if (const auto degrees = RealOf(entry)) facts.rotation = static_cast<int64_t>(*degrees);
        }
        if (track == Track::kFirstSound && entry.tag == kQtAudioFormat) Keep(facts.audioCodec, TextOf(entry));
    }
    return facts;
}

std::optional<int64_t> Whole(std::optional<double> value) {
    if (!value || *value != std::floor(*value) || *value < 0 || *value > 1e9) return std::nullopt;
    return static_cast<int64_t>(*value);
}

}  // namespace

void Summary::CollectVideo(const MetadataDirectory& quickTime) {
    const VideoFacts facts = Gather(quickTime);
    const auto setText = [this](SummaryField field, std::string_view text) {
        SummaryValue& value = At(field);
        if (value.form != SummaryValue::Form::kAbsent || text.empty()) return;
        value.form = SummaryValue::Form::kText;
        value.text.assign(text);
    };
    const auto setReal = [this](SummaryField field, std::optional<double> real) {
        SummaryValue& value = At(field);
        if (value.form != SummaryValue::Form::kAbsent || !real || !std::isfinite(*real)) return;
        value.form = SummaryValue::Form::kReal;
        value.real = *real;
    };
    const auto setInteger = [this](SummaryField field, std::optional<int64_t> integer) {
        SummaryValue& value = At(field);
        if (value.form != SummaryValue::Form::kAbsent || !integer) return;
        value.form = SummaryValue::Form::kInteger;
        value.integer = *integer;
    };

    if (At(SummaryField::kDatetimeOriginal).form == SummaryValue::Form::kAbsent) {
        // The phone's creation date keeps the local time and its offset;
        // the movie header's time is UTC.
        std::string when = DateTime(facts.creationDate, '-', 'T');
        const std::string offset = when.empty() ? std::string() : Offset(facts.creationDate.substr(19));
        if (!when.empty()) {
            when += offset;
            if (!offset.empty()) setText(SummaryField::kOffsetSource, kQuickTimeSource);
        } else if (!(when = DateTime(facts.createDate, ':', ' ')).empty()) {
            when += 'Z';
        }
        if (!when.empty()) {
            setText(SummaryField::kDatetimeOriginal, when);
            setText(SummaryField::kDatetimeSource, kQuickTimeSource);
        }
    }
    setText(SummaryField::kMake, facts.make);
    setText(SummaryField::kModel, facts.model);
    setReal(SummaryField::kDuration, facts.duration);
    setInteger(SummaryField::kWidth, Whole(facts.width));
    setInteger(SummaryField::kHeight, Whole(facts.height));
    setInteger(SummaryField::kRotation, facts.rotation);
    setReal(SummaryField::kFrameRate, facts.frameRate);
    setText(SummaryField::kVideoCodec, facts.videoCodec);
    setText(SummaryField::kAudioCodec, facts.audioCodec);
    setText(SummaryField::kContentIdentifier, facts.contentIdentifier);
    if (const auto point = ParseIso6709(facts.location)) {
        setReal(SummaryField::kGpsLatitude, point->latitude);
        setReal(SummaryField::kGpsLongitude, point->longitude);
        setReal(SummaryField::kGpsAltitude, point->altitude);
    }
}

}  // namespace vkb

#include "rendering/render_rational.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "exif/tags.h"
#include "exif/tiff_types.h"
#include "exif/value_array.h"
#include "rendering/lists.h"
#include "rendering/number_format.h"
#include "rendering/rational_rules.h"
#include "rendering/text_pieces.h"

namespace vkb {

namespace {

// Which words of a pair are read signed is the rule's, not the entry type's.
double UnsignedRatio(uint32_t numerator, uint32_t denominator) {
    return static_cast<double>(numerator) / static_cast<double>(denominator);
}
double SignedRatio(uint32_t numerator, uint32_t denominator) {
    return static_cast<double>(static_cast<int32_t>(numerator)) /
           static_cast<double>(static_cast<int32_t>(denominator));
}

void AppendUnit(ValueText& out, const char* unit, bool noUnits) {
    if (!noUnits) out.Append(unit);
}

// Degrees, minutes, seconds, each followed by its mark from the module. Only
// a format's first 31 characters survive in the item: the number part
// "%d.%0<k>d" (7 characters) or "%d" (2) and as much of the mark as fits
// after it. The mark is appended as text, never read as a format.
void RenderGpsCoordinate(uint32_t count, const ValueArray& pairs, const TextSource& texts, ValueText& out) {
    const auto marks = static_cast<uint32_t>(std::size(kGpsCoordinateMarks));
    const uint32_t values = std::min(count, marks);
    for (uint32_t i = 0; i < values; ++i) {
        ShortText mark;
        LoadText(texts, kGpsCoordinateMarks[i], mark);
        const uint32_t denominator = pairs.Word(2 * i + 1);
        const int32_t k = DecimalDigits(denominator);
        const SplitNumber split = SplitDecimal(UnsignedRatio(pairs.Word(2 * i), denominator), PowerOfTen(k));
        const size_t formatLength = k > 0 ? 7 : 2;

        ShortText item;
        item.AppendDecimal(split.whole);
        if (k > 0) {
            item.Append('.');
            item.AppendPadded(split.fraction, static_cast<unsigned>(k));
        }
        item.Append(mark.view().substr(0, ShortText::kMaxLength - formatLength));
        if (!out.Append(item)) return;
    }
}

// Hours, minutes and seconds, each rounded half up to whole units: "12:34:56".
void RenderTimeStamp(uint32_t count, const ValueArray& pairs, ValueText& out) {
    for (uint32_t i = 0; i < count; ++i) {
        const SplitNumber split = SplitRatio(pairs.Word(2 * i), pairs.Word(2 * i + 1), 10);
        ShortText item;
        item.AppendPadded(split.whole, 2);
        if (i != 2) item.Append(':');
        if (!out.Append(item)) return;
    }
}

void RenderSeconds(int64_t seconds, bool noUnits, ValueText& out) {
    out.AppendDecimal(seconds);
    AppendUnit(out, " sec.", noUnits);
}

void RenderFractionOfSecond(int64_t reciprocal, bool noUnits, ValueText& out) {
    out.Append("1/");
    out.AppendDecimal(reciprocal);
    AppendUnit(out, " sec.", noUnits);
}

// A time above half a second and below one has no 1/N of its own (it would
// read 1/1, a whole second): it is shown in tenths, "0.6 sec.".
void RenderTenthsOfSecond(const SplitNumber& split, bool noUnits, ValueText& out) {
    out.AppendDecimal(split.whole);
    out.Append('.');
    out.AppendPadded(split.fraction, 1);
    AppendUnit(out, " sec.", noUnits);
}

// Whole seconds (truncated), or 1/N seconds below one second, N the
// reciprocal truncated; between half a second and one, tenths. All worked
// out in integers, so that 1/N reads 1/N for every N. An exposure time of 0
// has no reciprocal and shows as 0 seconds.
void RenderExposureTime(uint32_t numerator, uint32_t denominator, bool noUnits, ValueText& out) {
    if (numerator >= denominator || numerator == 0) {
        RenderSeconds(numerator / denominator, noUnits, out);
        return;
    }
    const uint32_t reciprocal = denominator / numerator;
    if (reciprocal >= 2) {
        RenderFractionOfSecond(reciprocal, noUnits, out);
        return;
    }
    // Tenths rounded half up: (10n + d/2) / d, in 64 bits since 10n need not
    // fit in 32. The time is below 1, so at most 10 tenths.
    const uint64_t tenths = (20 * uint64_t{numerator} + denominator) / (2 * uint64_t{denominator});
    RenderTenthsOfSecond({static_cast<int64_t>(tenths / 10), static_cast<int32_t>(tenths % 10)}, noUnits,
                         out);
}

// The APEX time value t as the exposure time 2^-t, truncated, and shown by
// the ranges of the exposure time. A t so large that 2^-t is 0 shows as 0
// seconds, like an exposure time of 0; times and reciprocals beyond the
// int64 range saturate.
void RenderShutterSpeed(uint32_t numerator, uint32_t denominator, bool noUnits, ValueText& out) {
    const double p = std::pow(2.0, -SignedRatio(numerator, denominator));
    if (p == 0) {
        RenderSeconds(0, noUnits, out);
    } else if (p < 1 && p > 0.5) {
        RenderTenthsOfSecond(SplitDecimal(p, 10), noUnits, out);
    } else if (p < 1) {
        RenderFractionOfSecond(TruncateToInt64(1 / p), noUnits, out);
    } else {
        RenderSeconds(TruncateToInt64(p), noUnits, out);
    }
}

// "F2.8", "F11": one decimal below 10, none from 10 on.
void RenderFNumber(double v, bool noUnits, ValueText& out) {
    const SplitNumber split = SplitDecimal(v, 10);
    if (!noUnits) out.Append('F');
    out.AppendDecimal(split.whole);
    if (split.whole < 10) {
        out.Append('.');
        out.AppendPadded(split.fraction, 1);
    }
}

// Two decimals, the half unit rounded away from zero, the sign kept even
// when the integer part is 0 ("-0.33").
void RenderTwoDecimals(uint32_t numerator, uint32_t denominator, ValueText& out) {
    const double s = SignedRatio(numerator, denominator);
    const bool negative = s < 0;
    const SplitNumber split = SplitDecimal(s, negative ? -100 : 100);
    if (negative && split.whole == 0) out.Append('-');
    out.AppendDecimal(split.whole);
    out.Append('.');
    out.AppendPadded(split.fraction, 2);
}

void RenderOneDecimal(uint32_t numerator, uint32_t denominator, const char* unit, bool noUnits,
                      ValueText& out) {
    const SplitNumber split = SplitDecimal(UnsignedRatio(numerator, denominator), 10);
    out.AppendDecimal(split.whole);
    out.Append('.');
    out.AppendDecimal(split.fraction);
    AppendUnit(out, unit, noUnits);
}

// A ratio below 1 (0 means no digital zoom) is shown, and kept, as 1.
void RenderDigitalZoom(uint16_t type, uint32_t count, ValueArray& pairs, ValueText& out) {
    uint32_t numerator = pairs.Word(0);
    const uint32_t denominator = pairs.Word(1);
    if (numerator / denominator == 0) {
        numerator = denominator;
        pairs.SetWord(0, numerator);
    }
    // The first pair comes from here, not from the array, so that it reads 1
    // even when the file did not deliver it.
    FormatRationalList(out, count, type, [&](uint64_t i) {
        if (i == 0) return std::pair<uint32_t, uint32_t>{numerator, denominator};
        return std::pair<uint32_t, uint32_t>{pairs.Word(2 * i), pairs.Word(2 * i + 1)};
    });
}

// "18-55mm, F3.5-5.6": the four values of LensSpecification; further
// values have no place in it and are not shown.
void RenderLensSpecification(uint32_t count, const ValueArray& pairs, bool noUnits, ValueText& out) {
    const auto& pieces = noUnits ? kLensPiecesNoUnits : kLensPieces;
    const auto positions = static_cast<uint32_t>(std::size(pieces));
    const uint32_t values = std::min(count, positions);
    for (uint32_t i = 0; i < values; ++i) {
        const uint32_t denominator = pairs.Word(2 * i + 1);
        const int32_t k = DecimalDigits(denominator);
        const SplitNumber split = SplitDecimal(UnsignedRatio(pairs.Word(2 * i), denominator), PowerOfTen(k));
        ShortText item;
        item.Append(pieces[i].prefix);
        item.AppendDecimal(split.whole);
        if (k > 0) {
            item.Append('.');
            item.AppendPadded(split.fraction, static_cast<unsigned>(k));
        }
        item.Append(pieces[i].suffix);
        if (!out.Append(item)) return;
    }
}

// The rule of a GPS directory's tag, if it has one.
bool RenderGpsRational(uint16_t tag, uint32_t count, const ValueArray& pairs, const TextSource& texts,
                       ValueText& out) {
    switch (tag) {
        case kTagGpsLatitude:
        case kTagGpsLongitude:
        case kTagGpsDestLatitude:
        case kTagGpsDestLongitude:
            RenderGpsCoordinate(count, pairs, texts, out);
            return true;
        case kTagGpsTimeStamp:
            RenderTimeStamp(count, pairs, out);
            return true;
        default:
            return false;
    }
}

}  // namespace

void RenderRationalValue(IfdKind directory, uint16_t tag, uint16_t type, uint32_t count, ValueArray& pairs,
                         bool noUnits, const TextSource& texts, ValueText& out) {
    const uint32_t storedDenominator = pairs.Word(1);
    // No rule divides by zero: 28/0 reads as 28, here and for every later
    // reader of the array.
    pairs.NormaliseDenominators();
    out.Clear();
    if (count == 0) return;
    const uint32_t numerator = pairs.Word(0);
    const uint32_t denominator = pairs.Word(1);
    if (directory == kIfdGps) {
        if (!RenderGpsRational(tag, count, pairs, texts, out)) FormatRationalList(out, count, type, pairs);
        return;
    }
    switch (tag) {
        case kTagXResolution:
        case kTagYResolution:
            // The unsigned quotient, printed with "%d" as a signed number.
            out.AppendDecimal(static_cast<int32_t>(numerator / denominator));
            return;
        case kTagExposureTime:
            RenderExposureTime(numerator, denominator, noUnits, out);
            return;
        case kTagShutterSpeedValue:
            RenderShutterSpeed(numerator, denominator, noUnits, out);
            return;
        case kTagFNumber:
            RenderFNumber(UnsignedRatio(numerator, denominator), noUnits, out);
            return;
        case kTagApertureValue:
        case kTagMaxApertureValue:
            RenderFNumber(std::pow(2.0, SignedRatio(numerator, denominator) * 0.5), noUnits, out);
            return;
        case kTagBrightnessValue:
        case kTagExposureBiasValue:
            RenderTwoDecimals(numerator, denominator, out);
            return;
        case kTagCompressedBitsPerPixel:
            RenderOneDecimal(numerator, denominator, " bit/pixel", noUnits, out);
            return;
        case kTagSubjectDistance:
            // Exif writes infinity as 0xFFFFFFFF/1 exactly; 0xFFFFFFFF/0 was
            // made .../1 above and keeps the number it showed before.
            if (type == kTypeRational && numerator == kInfiniteDistance && storedDenominator == 1) {
                LoadText(texts, kInfiniteDistanceText, out);
                return;
            }
            RenderOneDecimal(numerator, denominator, " m", noUnits, out);
            return;
        case kTagFocalLength:
            RenderOneDecimal(numerator, denominator, " mm", noUnits, out);
            return;
        case kTagDigitalZoomRatio:
            RenderDigitalZoom(type, count, pairs, out);
            return;
        case kTagLensSpecification:
            RenderLensSpecification(count, pairs, noUnits, out);
            return;
        default:
            FormatRationalList(out, count, type, pairs);
            return;
    }
}

}  // namespace vkb

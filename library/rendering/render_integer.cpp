/*
 * Turns the words of an integer entry into display text in three stages. RenderIntegerValue
 * empties the output, picks a rule by directory and tag, and falls back to a hexadecimal list of
 * the values when no rule fits. Helpers that return bool answer false before writing anything, so
 * the fallback starts from an empty text. The other helpers append to the output and count on it
 * having been cleared first.
 */
#include "rendering/render_integer.h"

#include "exif/entry.h"
#include "exif/tags.h"
#include "exif/value_array.h"
#include "rendering/integer_rules.h"
#include "rendering/lists.h"
#include "rendering/text_pieces.h"

namespace vkb {

namespace {

// "%d" of a word: the word as a signed 32-bit number, whatever the type, so
// a LONG above 2^31 - 1 shows negative, as callers have always seen it.
template <size_t N>
bool AppendWord(BoundedText<N>& out, uint32_t word, uint16_t /*type*/) {
    return out.AppendDecimal(static_cast<int32_t>(word));
}

void RenderNumberWithUnit(uint32_t word, uint16_t type, const char* unit, bool noUnits, ValueText& out) {
    AppendWord(out, word, type);
    if (!noUnits) out.Append(unit);
}

// The no-function bit overrides the other bits. Otherwise the masks split the value into four
// groups whose listed bit patterns cover every case, so exactly one phrase per group matches: 0x19
// picks 65340, 65348, 65347 and 65337, in table order.
void RenderFlash(uint32_t value, const TextSource& texts, ValueText& out) {
    PhraseText phrase;
    if (value & kFlashNoFunctionBit) {
        LoadText(texts, kFlashNoFunctionText, phrase);
        out.Append(phrase);
    } else {
        for (const auto& rule : kFlashPhrases) {
            if ((value & rule.mask) != rule.bits) continue;
            LoadText(texts, rule.id, phrase);
            out.Append(phrase);
        }
    }
    DropTrailingSeparator(out);
}

// Coordinates of a point (x, y), a circle (x, y; d) or a rectangle
// (x, y; w, h): "; " after the second value, ", " after every other.
void RenderSubjectArea(uint32_t count, const ValueArray& words, uint16_t type, ValueText& out) {
    PhraseText number;
    for (uint32_t i = 0; i < count; ++i) {
        number.Clear();
        AppendWord(number, words.Word(i), type);
        // Stopping at the first cut append bounds the work by the text's capacity, not by the
        // entry's count. Words 10, 20, 5 give "10, 20; 5" once the last separator is gone.
        if (!out.Append(number) || !out.Append(i == 1 ? "; " : ", ")) break;
    }
    DropTrailingSeparator(out);
}

bool RenderSubSampling(uint32_t count, const ValueArray& words, const TextSource& texts, ValueText& out) {
    // A pair needs two values; a shorter entry goes to the caller's hexadecimal list.
    if (count < 2) return false;
    for (const auto& rule : kSubSamplingTexts) {
        if (words.Word(0) == rule.first && words.Word(1) == rule.second) {
            LoadText(texts, rule.id, out);
            return true;
        }
    }
    return false;
}

bool RenderEnumeration(uint16_t tag, uint32_t value, const TextSource& texts, ValueText& out) {
    if (const auto id = FindTextId(kIntegerValueTextsTable, tag, value)) {
        LoadText(texts, *id, out);
        return true;
    }
    // Reached only after the exact lookup fails, since this rule ignores the value: MeteringMode 3
    // gets its own text 65374, while 0 or 255 gets 65511.
    for (const auto& rule : kIntegerOtherValueTexts) {
        if (rule.tag == tag) {
            LoadText(texts, rule.id, out);
            return true;
        }
    }
    return false;
}

}  // namespace

void RenderIntegerValue(IfdKind directory, uint16_t tag, uint16_t type, uint32_t count,
                        const ValueArray& words, bool noUnits, const TextSource& texts, ValueText& out) {
    out.Clear();
    // An empty entry has no first value for the rules below to judge, so its text stays empty.
    if (count == 0) return;
    const uint32_t first = words.Word(0);
    if (directory == kIfdGps) {
        if (const auto id = FindTextId(kGpsIntegerValueTextsTable, tag, first)) {
            LoadText(texts, *id, out);
            return;
        }
        AppendList(out, WordItem::kHex, count, words);
        return;
    }
    switch (tag) {
        case kTagImageWidth:
        case kTagImageLength:
        case kTagPixelXDimension:
        case kTagPixelYDimension:
            RenderNumberWithUnit(first, type, " pixel", noUnits, out);
            return;
        case kTagFocalLengthIn35mmFilm:
            RenderNumberWithUnit(first, type, " mm", noUnits, out);
            return;
        case kTagBitsPerSample:
        case kTagSamplesPerPixel:
        case kTagIsoSpeedRatings:
            AppendList(out, WordItem::kSigned, count, words);
            return;
        case kTagStandardOutputSensitivity:
        case kTagRecommendedExposureIndex:
        case kTagIsoSpeedLatitudeYyy:
        case kTagIsoSpeedLatitudeZzz:
            // Only the first value is shown, even when the entry holds more.
            AppendWord(out, first, type);
            return;
        case kTagSubjectArea:
        case kTagSubjectLocation:
            RenderSubjectArea(count, words, type, out);
            return;
        case kTagFlash:
            RenderFlash(first, texts, out);
            return;
        case kTagYCbCrSubSampling:
            if (RenderSubSampling(count, words, texts, out)) return;
            break;
        default:
            if (RenderEnumeration(tag, first, texts, out)) return;
            break;
    }
    // Reached by unlisted values and unmatched pairs: Compression 7 alone shows as "0x0007".
    AppendList(out, WordItem::kHex, count, words);
}

}  // namespace vkb

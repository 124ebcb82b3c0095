/*
 * Checks the segments of a page template and fills them with arguments. The segments lie back to
 * back in one buffer, so a slot's position is the sum of the sizes before it. At install time
 * WalkCheckedTexts takes each slot's text to a loose check and then, in a second walk, to a strict
 * one. The strict check and FillSegment share Tokenize, so a segment is filled by the same reading
 * of '%' that accepted it.
 */
#include "writers/page_template.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace vkb {

namespace {

// How the text at a slot's position is checked.
enum class Rule { kRow, kThumbnail, kCount };
// What the text of one slot must contain; `count` matters only for Rule::kCount.
struct SlotRule {
    Rule rule;
    int count;  // of "%s", for kCount
};

// Indexed by slot number, so the order must follow TemplateSlot. The last entry counts the office
// page; RuleAt covers the HTML page.
constexpr std::array<SlotRule, kTemplateSlots> kSlotRules = {{
    {Rule::kRow, 0},
    {Rule::kCount, 2},
    {Rule::kThumbnail, 0},
    {Rule::kCount, 4},
    {Rule::kCount, 1},
    {Rule::kCount, 1},
    {Rule::kCount, 1},
    {Rule::kCount, 2},
    {Rule::kCount, 3},
    {Rule::kCount, 4},
    {Rule::kCount, kOfficePagePlaceholders},
}};

// The rule for the text found at slot k's position: in the HTML form the
// empty slot 8 holds the place of the page segment.
SlotRule RuleAt(int k, const TemplateSizes& sizes) {
    // An empty slot 8 adds nothing to the position, and the text found there is the page when slot
    // 9 is empty too. It is therefore held to 27 texts, not to the 3 of a document property.
    if (k == kSlotDocumentProperty && sizes[k] == 0) return {Rule::kCount, kHtmlPagePlaceholders};
    return kSlotRules[k];
}

// The zero-terminated text at `position`, never reaching past the buffer.
std::string_view TextAt(std::string_view buffer, size_t position) {
    // Needed because substr throws when the position lies past the end. If no zero byte follows,
    // the text runs to the end of the buffer.
    if (position >= buffer.size()) return {};
    const std::string_view rest = buffer.substr(position);
    return rest.substr(0, rest.find('\0'));
}

// Calls visit(text, rule) for each text the install step checks, in slot
// order, while it returns true. True when every visit did.
template <typename Visit>
bool WalkCheckedTexts(std::string_view buffer, const TemplateSizes& sizes, Visit visit) {
    size_t position = 0;
    for (int k = 0; k < kTemplateSlots; ++k) {
        if (!visit(TextAt(buffer, position), RuleAt(k, sizes))) return false;
        // Tested after the visit, so the text at the first empty slot's position is still checked.
        // In the HTML form the walk visits slots 0 to 8 and ends there, with the page checked as
        // slot 8.
        if (sizes[k] <= 0) break;
        position += static_cast<size_t>(sizes[k]);
    }
    return true;
}

// Counts occurrences that do not overlap. `what` must not be empty, or the search would never move
// on.
int CountText(std::string_view text, std::string_view what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

bool LooseCheck(std::string_view text, SlotRule rule) {
    switch (rule.rule) {
        case Rule::kCount:
            return CountText(text, "%s") == rule.count;
        case Rule::kRow: {
            const size_t kind = text.find("%s");
            if (kind == std::string_view::npos) return false;
            const std::string_view rest = text.substr(kind + 2);
            // The first form in this list that occurs anywhere after the kind text decides, even
            // if another form stands further left. For "%s %d %s %s" that is "%d", with the
            // required two "%s" behind it.
            for (const std::string_view tag : {"%04x", "%x", "%d"}) {
                const size_t at = rest.find(tag);
                if (at != std::string_view::npos) return CountText(rest.substr(at + tag.size()), "%s") == 2;
            }
            return false;
        }
        case Rule::kThumbnail: {
            // Each search starts behind the piece found before, so the order is enforced; further
            // conversions in between are not noticed here but fail StrictCheck.
            size_t at = 0;
            for (const std::string_view piece : {"%d", "%s", "%s", "%d"}) {
                at = text.find(piece, at);
                if (at == std::string_view::npos) return false;
                at += piece.size();
            }
            return true;
        }
    }
    return false;
}

// The conversions a segment may hold.
enum class Conversion { kText, kDecimal, kHex, kHex4 };

// Splits a segment at its conversions; nullopt at any other use of '%'.
// `literal` receives each piece of text before a conversion and the tail,
// with "%%" already turned into '%'.
template <typename OnLiteral, typename OnConversion>
bool Tokenize(std::string_view text, OnLiteral literal, OnConversion conversion) {
    // `start` marks the first character not yet handed to `literal`. In "a%04xb" the '%' at 1
    // hands over "a", length 3 moves i to the 'x' at 4, and start becomes 5, so the tail is "b".
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        literal(text.substr(start, i - start));
        const std::string_view rest = text.substr(i + 1);
        size_t length;
        if (rest.starts_with('%')) {
            literal("%");
            length = 1;
        } else if (rest.starts_with('s')) {
            conversion(Conversion::kText);
            length = 1;
        } else if (rest.starts_with('d')) {
            conversion(Conversion::kDecimal);
            length = 1;
        } else if (rest.starts_with('x')) {
            conversion(Conversion::kHex);
            length = 1;
        } else if (rest.starts_with("04x")) {
            conversion(Conversion::kHex4);
            length = 3;
        } else {
            // Also reached by a '%' at the very end, where `rest` is empty. The callbacks have
            // already received what came before it.
            return false;
        }
        i += length;
        start = i + 1;
    }
    literal(text.substr(start));
    return true;
}

// Collects the conversions in order and compares the whole sequence, so an extra, missing or
// swapped one is refused.
bool StrictCheck(std::string_view text, SlotRule rule) {
    std::vector<Conversion> found;
    if (!Tokenize(
            text, [](std::string_view) {}, [&](Conversion c) { found.push_back(c); }))
        return false;
    switch (rule.rule) {
        case Rule::kCount:
            return found == std::vector<Conversion>(static_cast<size_t>(rule.count), Conversion::kText);
        case Rule::kRow:
            // The tag may be any of the three number forms, but it has to be second.
            return found.size() == 4 && found[0] == Conversion::kText && found[1] != Conversion::kText &&
                   found[2] == Conversion::kText && found[3] == Conversion::kText;
        case Rule::kThumbnail:
            return found == std::vector<Conversion>{Conversion::kDecimal, Conversion::kText,
                                                    Conversion::kText, Conversion::kDecimal};
    }
    return false;
}

// The value is narrowed to 32 bits, signed for decimal and unsigned for hexadecimal, so 24
// characters are ample. With kHex4, 0x10f gives three digits and gets one zero in front: "010f".
void AppendNumber(std::string& out, int64_t value, Conversion conversion) {
    char digits[24];
    std::to_chars_result r;
    if (conversion == Conversion::kDecimal) {
        r = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value));
    } else {
        r = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(value), 16);
    }
    const size_t n = static_cast<size_t>(r.ptr - digits);
    if (conversion == Conversion::kHex4 && n < 4) out.append(4 - n, '0');
    out.append(digits, n);
}

}  // namespace

// Compares each slot's emptiness with the expected one, so a filled slot 8 or 9 is refused just
// like a missing header.
bool PageTemplate::IsHtmlForm() const {
    for (int k = 0; k < kTemplateSlots; ++k) {
        const bool empty = k == kSlotDocumentProperty || k == kSlotCustomProperty;
        if ((sizes[k] == 0) != empty) return false;
    }
    return buffer != nullptr;
}

bool PageTemplate::IsOfficeForm() const {
    for (const int32_t size : sizes)
        if (size == 0) return false;
    return buffer != nullptr;
}

// Slot 2 of sizes 10, 20, 30 starts at 30. The result views the template's buffer and ends with it
// when another template is installed.
std::string_view PageTemplate::Segment(int slot) const {
    if (buffer == nullptr || slot < 0 || slot >= kTemplateSlots || sizes[slot] <= 0) return {};
    size_t start = 0;
    for (int k = 0; k < slot; ++k) start += static_cast<size_t>(sizes[k]);
    const size_t size = static_cast<size_t>(sizes[slot]);
    if (start + size > length) return {};
    const std::string_view segment(buffer.get() + start, size);
    return segment.substr(0, segment.find('\0'));
}

bool CheckTemplate(std::string_view buffer, const TemplateSizes& sizes) {
    return WalkCheckedTexts(buffer, sizes, LooseCheck);
}

bool ParseTemplateStrictly(std::string_view buffer, const TemplateSizes& sizes) {
    return WalkCheckedTexts(buffer, sizes, StrictCheck);
}

void FillSegment(std::string& out, std::string_view segment, std::span<const FormatArg> args) {
    size_t next = 0;
    const FormatArg none;
    Tokenize(
        segment, [&](std::string_view text) { out.append(text); },
        [&](Conversion conversion) {
            // A conversion beyond the last argument gets an empty text or 0 instead of reading
            // past the span. Inserted texts are not tokenized again, so a '%' in an entry's value
            // stays as it is.
            const FormatArg& arg = next < args.size() ? args[next] : none;
            ++next;
            if (conversion == Conversion::kText) {
                out.append(arg.text);
            } else {
                AppendNumber(out, arg.number, conversion);
            }
        });
}

}  // namespace vkb

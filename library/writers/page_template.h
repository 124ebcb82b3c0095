#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vkb {

// The eleven slots of a page template and what each segment is for.
enum TemplateSlot : int {
    kSlotRow = 0,               // "%s", tag ("%04x", "%x" or "%d"), "%s", "%s"
    kSlotHeader = 1,            // 2 x "%s"
    kSlotThumbnail = 2,         // "%d", "%s", "%s", "%d"
    kSlotColumnHeadings = 3,    // 4 x "%s"
    kSlotUpperLine = 4,         // 1 x "%s"
    kSlotLowerLine = 5,         // 1 x "%s"
    kSlotFooter = 6,            // 1 x "%s"
    kSlotProperty = 7,          // 2 x "%s"
    kSlotDocumentProperty = 8,  // 3 x "%s", office form only
    kSlotCustomProperty = 9,    // 4 x "%s", office form only
    kSlotPage = 10,             // 27 x "%s" (HTML form) or 29 x "%s" (office form)
};
inline constexpr int kTemplateSlots = 11;
inline constexpr int kHtmlPagePlaceholders = 27;
inline constexpr int kOfficePagePlaceholders = 29;

using TemplateSizes = std::array<int32_t, kTemplateSlots>;

// An installed template: every segment back to back, each ending in a zero
// byte; a slot of size 0 has no segment.
struct PageTemplate {
    std::unique_ptr<char[]> buffer;
    size_t length = 0;
    int32_t segmentCount = 0;
    TemplateSizes sizes{};

    // Slots 8 and 9 empty, every other slot present.
    bool IsHtmlForm() const;
    // All eleven slots present.
    bool IsOfficeForm() const;
    // The text of a slot's segment, up to its zero byte; empty for an empty slot.
    std::string_view Segment(int slot) const;
};

// The placeholder check of the install step: walks the slots from slot 0,
// checks the zero-terminated text at each slot's position by that slot's
// rule and stops after the first empty slot (whose position holds the next
// segment: in the HTML form, slot 8 is checked as the page). Only "%s" and
// the tag placeholders are looked at, by counting and searching.
bool CheckTemplate(std::string_view buffer, const TemplateSizes& sizes);

// The stricter parse on the same texts: every '%' must begin "%%", "%s",
// "%d", "%x" or "%04x", and the conversions must be exactly those the slot
// is filled with, in order. So no segment can read an argument that is not
// there or of another type.
bool ParseTemplateStrictly(std::string_view buffer, const TemplateSizes& sizes);

// One argument of a segment: a text for "%s", a number for the others.
struct FormatArg {
    static FormatArg Text(std::string_view text) { return FormatArg{text, 0}; }
    static FormatArg Number(int64_t number) { return FormatArg{{}, number}; }
    std::string_view text;
    int64_t number = 0;
};

// Appends a segment filled with its arguments: "%s" inserts a text as it is,
// "%d" a signed decimal, "%x" and "%04x" lowercase hexadecimal (the latter
// at least four digits), "%%" a percent sign. Only segments that passed the
// strict parse are filled, so the arguments always match their conversions.
void FillSegment(std::string& out, std::string_view segment, std::span<const FormatArg> args);

}  // namespace vkb

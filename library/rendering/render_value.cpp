/*
 * Picks how an entry's values become text by its TIFF type alone; the byte, integer and rational
 * renderers then choose by directory and tag, while the remaining known types go straight to a
 * plain list.
 */
#include "rendering/render_value.h"

#include "exif/value_array.h"
#include "rendering/lists.h"
#include "rendering/render_bytes.h"
#include "rendering/render_integer.h"
#include "rendering/render_rational.h"

namespace vkb {

void RenderValue(const RenderFacts& facts, ValueArray* values, const TextSource& texts, ValueText& out) {
    // Cleared before any check, so a text reused from another entry ends up empty on the early
    // return and for unknown types.
    out.Clear();
    if (values == nullptr || facts.count <= 0) return;
    // The test above has to come first: a count of -1 cast to unsigned would ask for 4294967295
    // values.
    const auto count = static_cast<uint32_t>(facts.count);
    switch (facts.type) {
        case kTypeByte:
        case kTypeAscii:
        case kTypeUndefined:
            RenderByteValue(facts.directory, facts.tag, facts.type, count, *values, facts.order, texts, out);
            return;
        case kTypeShort:
        case kTypeLong:
        case kTypeSLong:
            RenderIntegerValue(facts.directory, facts.tag, facts.type, count, *values, facts.noUnits, texts,
                               out);
            return;
        case kTypeRational:
        case kTypeSRational:
            // Takes the caller's own array, since the repair must outlast this call: a pair 5/0 is
            // left there as 5/1.
            RenderRationalValue(facts.directory, facts.tag, facts.type, count, *values, facts.noUnits, texts,
                                out);
            return;
        // No tag has a rule for these types: each shows its generic list.
        case kTypeSByte:
            AppendList(out, ByteItem::kSigned, count, *values);
            return;
        case kTypeSShort:
            AppendList(out, WordItem::kSigned, count, *values);
            return;
        case kTypeFloat:
            AppendList(out, RealItem::kFloat, count, *values);
            return;
        case kTypeDouble:
            AppendList(out, RealItem::kDouble, count, *values);
            return;
        default:
            return;  // unknown codes: no text
    }
}

}  // namespace vkb

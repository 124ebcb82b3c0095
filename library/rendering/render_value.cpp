#include "rendering/render_value.h"

#include "parsing/value_array.h"
#include "rendering/render_bytes.h"
#include "rendering/render_integer.h"
#include "rendering/render_rational.h"

namespace vkb {

void RenderValue(const RenderFacts& facts, ValueArray* values, const TextSource& texts,
                 ValueText& out) {
    out.Clear();
    if (values == nullptr || facts.count <= 0) return;
    const auto count = static_cast<uint32_t>(facts.count);
    switch (facts.type) {
        case kTypeByte:
        case kTypeAscii:
        case kTypeUndefined:
            RenderByteValue(facts.directory, facts.tag, facts.type, count, *values, facts.order, texts,
                            out);
            return;
        case kTypeShort:
        case kTypeLong:
        case kTypeSLong:
            RenderIntegerValue(facts.tag, facts.type, count, *values, facts.noUnits, texts, out);
            return;
        case kTypeRational:
        case kTypeSRational:
            RenderRationalValue(facts.tag, facts.type, count, *values, facts.noUnits, texts, out);
            return;
        default:
            return;  // SBYTE, SSHORT, FLOAT, DOUBLE and unknown codes: no text
    }
}

}  // namespace vkb

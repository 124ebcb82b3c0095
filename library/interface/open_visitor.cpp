#include "interface/open_visitor.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "rendering/render_value.h"

namespace vkb {

int32_t OpenVisitor::OnEntry(const EntryFacts& facts, Entry& entry, ValueArray* values) {
    if (texts_ == nullptr) return 0;  // without a module only the raw fields are kept

    entry.kind = facts.kind;
    entry.tag = facts.tag;
    const auto name = facts.kind == kIfdInteroperability ? std::nullopt : texts_->Find(facts.tag);
    if (name) {
        entry.name.assign(name->substr(0, kNameCapacity - 1));
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04x", facts.tag);
        entry.name = hex;
    }
    if (facts.valueSize == 0) {
        if (const auto text = texts_->Find(kNoValueTextId))
            entry.value.assign(text->substr(0, kValueCapacity - 1));
        return 0;
    }
    // The value text of every other entry is the value renderer's. It runs
    // before anything else reads `values`: its changes to them (zero
    // denominators made 1) are meant to be seen.
    const RenderFacts render{facts.kind, facts.tag, facts.type,
                             static_cast<int32_t>(std::min<uint32_t>(
                                 facts.count, std::numeric_limits<int32_t>::max())),
                             (options_ & kOptionNoUnits) != 0};
    ValueText text;
    RenderValue(render, values, *texts_, text);
    entry.value.assign(text.view());
    return 0;
}

}  // namespace vkb

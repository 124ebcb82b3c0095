#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace vkb {

// One enumerated value of one tag and the string id of its text in the
// language module. A rule family is a table of these, sorted by tag and
// value, so that one lookup serves every family.
struct ValueTextRule {
    uint16_t tag;
    uint32_t value;
    uint16_t id;
};

constexpr bool RulesAreSorted(std::span<const ValueTextRule> rules) {
    for (size_t i = 1; i < rules.size(); ++i) {
        const auto& a = rules[i - 1];
        const auto& b = rules[i];
        if (a.tag > b.tag || (a.tag == b.tag && a.value >= b.value)) return false;
    }
    return true;
}

// The string id for (tag, value), or nothing when the family does not list it.
inline std::optional<uint16_t> FindTextId(std::span<const ValueTextRule> rules, uint16_t tag,
                                          uint32_t value) {
    const auto it = std::lower_bound(rules.begin(), rules.end(), ValueTextRule{tag, value, 0},
                                     [](const ValueTextRule& a, const ValueTextRule& b) {
                                         return a.tag != b.tag ? a.tag < b.tag : a.value < b.value;
                                     });
    if (it == rules.end() || it->tag != tag || it->value != value) return std::nullopt;
    return it->id;
}

}  // namespace vkb

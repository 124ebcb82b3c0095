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

// (tag, value) as one number that orders the rules as they are sorted.
constexpr uint64_t RuleKey(uint16_t tag, uint32_t value) {
    return (uint64_t{tag} << 32) | value;
}

// The string id for (tag, value), or nothing when the family does not list
// it. Most integer entries of every Open are looked up here, and most are
// not listed: the search has no branch that depends on the rules, so it
// costs the same few steps whatever the answer.
inline std::optional<uint16_t> FindTextId(std::span<const ValueTextRule> rules, uint16_t tag,
                                          uint32_t value) {
    if (rules.empty()) return std::nullopt;
    const uint64_t key = RuleKey(tag, value);
    const ValueTextRule* base = rules.data();
    size_t n = rules.size();
    while (n > 1) {
        const size_t half = n / 2;
        base = RuleKey(base[half].tag, base[half].value) <= key ? base + half : base;
        n -= half;
    }
    if (RuleKey(base->tag, base->value) != key) return std::nullopt;
    return base->id;
}

}  // namespace vkb

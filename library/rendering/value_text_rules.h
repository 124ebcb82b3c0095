#pragma once

#include <algorithm>
#include <array>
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

// A rule family as the search reads it: the (tag, value) keys side by side,
// in the rules' order, and their string ids beside them. Made once, when the
// library is compiled, from the rules as they are written.
template <size_t N>
struct RuleTable {
    std::array<uint64_t, N> keys{};
    std::array<uint16_t, N> ids{};
};

template <size_t N>
constexpr RuleTable<N> MakeRuleTable(const ValueTextRule (&rules)[N]) {
    RuleTable<N> table;
    for (size_t i = 0; i < N; ++i) {
        table.keys[i] = RuleKey(rules[i].tag, rules[i].value);
        table.ids[i] = rules[i].id;
    }
    return table;
}

// The string id for (tag, value), or nothing when the family does not list
// it. Most integer entries of every Open are looked up here: the search has
// no branch that depends on the rules, so it costs the same few steps
// whatever the answer, and each step reads one key of a packed array.
template <size_t N>
std::optional<uint16_t> FindTextId(const RuleTable<N>& table, uint16_t tag, uint32_t value) {
    static_assert(N > 0);
    const uint64_t key = RuleKey(tag, value);
    const uint64_t* base = table.keys.data();
    size_t n = N;
    while (n > 1) {
        const size_t half = n / 2;
        base = base[half] <= key ? base + half : base;
        n -= half;
    }
    if (*base != key) return std::nullopt;
    return table.ids[static_cast<size_t>(base - table.keys.data())];
}

}  // namespace vkb

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

namespace vkb {

// One enumerated value of one tag and the string id of its text in the
// language module. A rule family is a table of these, written sorted by tag
// and value: the check that they are also says that no (tag, value) is
// listed twice, which the hashed table below relies on (a second rule of a
// key would never be found).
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

// A rule family as the lookup reads it: an open-addressing hash table made
// once, when the library is compiled, from the rules as they are written.
// Each slot packs a rule's (tag, value) key and its string id into one word,
// and the table is at most two thirds full, so that a lookup reads one word
// or a few side by side: most integer entries of every Open are looked up
// here, and a search over the sorted rules read a key from a different part
// of the table at each of its steps.
inline constexpr uint64_t kNoRuleSlot = UINT64_MAX;

constexpr size_t RuleSlotCount(size_t rules) {
    return std::bit_ceil(std::max<size_t>(16, rules + rules / 2));
}

template <size_t N>
struct RuleTable {
    static constexpr size_t kSlots = RuleSlotCount(N);
    std::array<uint64_t, kSlots> slots{};  // key << 16 | id, or kNoRuleSlot
};

// The first slot to try for a key: its Fibonacci hash, as many bits as the
// table has slots.
template <size_t kSlots>
constexpr size_t RuleHome(uint64_t key) {
    constexpr int bits = std::countr_zero(kSlots);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

template <size_t N>
constexpr RuleTable<N> MakeRuleTable(const ValueTextRule (&rules)[N]) {
    RuleTable<N> table;
    constexpr size_t mask = RuleTable<N>::kSlots - 1;
    for (auto& slot : table.slots) slot = kNoRuleSlot;
    for (const ValueTextRule& rule : rules) {
        const uint64_t key = RuleKey(rule.tag, rule.value);
        size_t i = RuleHome<RuleTable<N>::kSlots>(key);
        while (table.slots[i] != kNoRuleSlot) i = (i + 1) & mask;
        table.slots[i] = (key << 16) | rule.id;
    }
    return table;
}

// The string id for (tag, value), or nothing when the family does not list it.
template <size_t N>
std::optional<uint16_t> FindTextId(const RuleTable<N>& table, uint16_t tag, uint32_t value) {
    constexpr size_t mask = RuleTable<N>::kSlots - 1;
    const uint64_t key = RuleKey(tag, value);
    for (size_t i = RuleHome<RuleTable<N>::kSlots>(key);; i = (i + 1) & mask) {
        const uint64_t slot = table.slots[i];
        // The empty slot is tested first: its key bits are those of tag
        // 0xFFFF, value 0xFFFFFFFF, which a file may well hold.
        if (slot == kNoRuleSlot) return std::nullopt;
        if ((slot >> 16) == key) return static_cast<uint16_t>(slot);
    }
}

}  // namespace vkb

#pragma once

// The properties of one packet by key, while the packet is read: every
// value met looks its key up here. An open-addressed table of indices over
// keys the caller keeps, so that a lookup hashes the key being built and
// allocates nothing, where a map of std::string keys made a string per
// lookup and a node per key (with the reader's other copies cut, an Open
// of Nikon_D70.jpg's 90-attribute packet went from 70 to 57 us).

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vkb {

class XmpKeyIndex {
public:
    static constexpr uint32_t kAbsent = UINT32_MAX;

    // The index stored for `key`, or kAbsent. `keyOf(index)` gives the key
    // stored with an index.
    template <typename KeyOf>
    uint32_t Find(std::string_view key, size_t hash, const KeyOf& keyOf) const {
        if (slots_.empty()) return kAbsent;
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.index == kAbsent) return kAbsent;
            if (slot.hash == hash && keyOf(slot.index) == key) return slot.index;
        }
    }

    // Stores `index` under a key that Find has just not found.
    void Insert(size_t hash, uint32_t index) {
        // At most half full, so that a search meets an empty slot soon.
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place({hash, index});
        ++count_;
    }

    static size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

private:
    struct Slot {
        size_t hash = 0;
        uint32_t index = kAbsent;
    };

    void Place(const Slot& slot) {
        const size_t mask = slots_.size() - 1;
        size_t at = slot.hash & mask;
        while (slots_[at].index != kAbsent) at = (at + 1) & mask;
        slots_[at] = slot;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& slot : old)
            if (slot.index != kAbsent) Place(slot);
    }

    std::vector<Slot> slots_;  // a power of two of them
    size_t count_ = 0;
};

}  // namespace vkb

/*
 * Collects what a metadata reader reports, so that a test can compare it once the reader has
 * finished. A reader calls OnMetadataEntry for its entries, which are appended to one list in the
 * order of the calls, and the lookups then search that list. Bytes makes the input side: it
 * presents a test's string as the byte span the readers take, without copying it.
 */
#pragma once

// The entries a metadata reader hands its visitor, kept as copies.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parsing/directory_walk.h"

namespace vkbtest {

struct MetadataRecorder : vkb::DirectoryVisitor {
    struct Seen {
        vkb::IfdKind directory;
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::string key, name, value, raw;
        bool list;
    };
    // In the order reported, with repeated keys kept apart. Recording another entry may move the
    // elements, so a pointer from Find holds only until then.
    std::vector<Seen> seen;

    bool WantsMetadata() const override { return true; }
    void OnMetadataEntry(const vkb::MetadataEntry& e) override {
        // The texts and raw bytes are copied because the entry only refers to them. Raw is copied
        // by its range, so NULs inside it survive.
        seen.push_back({e.directory, e.tag, e.type, e.count, std::string(e.key), std::string(e.name),
                        std::string(e.value), std::string(e.raw.begin(), e.raw.end()), e.list});
    }

    // The first entry keyed `key`, or null.
    const Seen* Find(std::string_view key) const {
        for (const Seen& s : seen)
            if (s.key == key) return &s;
        return nullptr;
    }
    std::string Value(std::string_view key) const {
        const Seen* s = Find(key);
        // The marker keeps a missing entry apart from one whose value is empty.
        return s ? s->value : "<none>";
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const Seen& s : seen) keys.push_back(s.key);
        return keys;
    }
};

// The span points into the text, which must outlive its use.
inline std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace vkbtest

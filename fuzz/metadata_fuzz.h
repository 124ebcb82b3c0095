// What the metadata readers' targets check of every entry they are handed.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include <utf8.h>

#include "fuzz_support.h"
#include "parsing/directory_walk.h"

namespace vkb_fuzz {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

// Keeps the entries' count and checks each: its directory, texts that are
// UTF-8 (the record writes them as they are), a count that fits its raw
// bytes, and, where the reader's raw bytes view the block, a view inside it.
struct MetadataCheck : vkb::DirectoryVisitor {
    MetadataCheck(vkb::IfdKind kind, std::span<const uint8_t> block, bool rawInBlock)
        : kind(kind), block(block), rawInBlock(rawInBlock) {}

    vkb::IfdKind kind;
    std::span<const uint8_t> block;
    bool rawInBlock;
    size_t entries = 0;

    bool WantsMetadata() const override { return true; }
    void OnMetadataEntry(const vkb::MetadataEntry& e) override {
        ++entries;
        Require(e.directory == kind);
        Require(!e.key.empty());
        Require(utf8::is_valid(e.key.begin(), e.key.end()));
        Touch(e.value.data(), e.value.size());
        Touch(e.raw.data(), e.raw.size());
        const uint32_t size = vkb::TypeSize(e.type);
        Require(size != 0 && uint64_t{e.count} * size <= e.raw.size());
        if (rawInBlock && !e.raw.empty() && e.key != "Warning")
            Require(e.raw.data() >= block.data() &&
                    e.raw.data() + e.raw.size() <= block.data() + block.size());
    }
};

}  // namespace vkb_fuzz

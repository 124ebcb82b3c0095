#include "parsing/icc_chunks.h"

#include <algorithm>

#include "parsing/metadata_limits.h"

namespace vkb {

void IccChunks::Add(uint8_t sequence, uint8_t count, std::span<const uint8_t> bytes) {
    if (broken_) return;
    if (chunks_.empty()) count_ = count;
    // A count that changes, or a number out of its range, leaves no way to
    // tell which chunks make the profile.
    if (count != count_ || sequence == 0 || sequence > count || chunks_.size() >= count ||
        total_ + bytes.size() > limits::kMaxMetadataBlockBytes) {
        broken_ = true;
        return;
    }
    total_ += bytes.size();
    chunks_.push_back({sequence, std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

std::optional<std::vector<uint8_t>> IccChunks::Join() const {
    if (broken_ || chunks_.size() != count_ || chunks_.empty()) return std::nullopt;
    std::vector<const Chunk*> order;
    order.reserve(chunks_.size());
    for (const Chunk& chunk : chunks_) order.push_back(&chunk);
    std::sort(order.begin(), order.end(),
              [](const Chunk* a, const Chunk* b) { return a->sequence < b->sequence; });
    // As many chunks as the count, each in 1..count: they are 1..count
    // exactly when no number repeats.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i]->sequence != i + 1) return std::nullopt;
    std::vector<uint8_t> profile;
    profile.reserve(total_);
    for (const Chunk* chunk : order) profile.insert(profile.end(), chunk->bytes.begin(), chunk->bytes.end());
    return profile;
}

}  // namespace vkb

#pragma once

// An ICC profile too large for one JPEG APP2 segment is cut into chunks,
// each numbered 1..count and carrying the count:
//
//   "ICC_PROFILE\0"  12 bytes
//   sequence number  1 byte, 1 for the first chunk
//   count            1 byte, the same in every chunk
//   chunk            the rest of the segment
//
// The joiner takes the chunks in the order the file has them and gives the
// profile back only when the chunks are exactly 1..count, each once.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vkb {

class IccChunks {
public:
    // One chunk; `bytes` are copied.
    void Add(uint8_t sequence, uint8_t count, std::span<const uint8_t> bytes);
    bool Empty() const { return chunks_.empty() && !broken_; }
    // The profile, or nothing when a number is missing, repeated, out of
    // 1..count, or the counts disagree, or it would outgrow the limit.
    std::optional<std::vector<uint8_t>> Join() const;

private:
    struct Chunk {
        uint8_t sequence;
        std::vector<uint8_t> bytes;
    };
    std::vector<Chunk> chunks_;
    uint8_t count_ = 0;
    size_t total_ = 0;
    bool broken_ = false;
};

}  // namespace vkb

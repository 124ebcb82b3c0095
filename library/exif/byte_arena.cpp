/*
 * Keeps bytes in heap blocks that never move or grow, so views survive later stores until Clear or
 * Recycle. Store goes through Reserve, copy and Commit, in that order; ReserveChunk runs only when
 * the current chunk lacks room.
 */
#include "exif/byte_arena.h"

namespace vkb {

uint8_t* ByteArena::ReserveChunk(size_t n) {
    if (n > kChunkSize / 4) {
        // A large value gets a chunk of its own; the current chunk stays.
        chunks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(n));
        // Makes Commit leave next_ and free_ alone, as 5000 bytes, say, lie outside the current
        // chunk.
        pendingOwn_ = true;
        return chunks_.back().get();
    }
    // The old chunk's tail, under 4096 bytes, is given up.
    chunks_.push_back(spare_ ? std::move(spare_) : std::make_unique_for_overwrite<uint8_t[]>(kChunkSize));
    next_ = chunks_.back().get();
    current_ = next_;
    free_ = kChunkSize;
    pendingOwn_ = false;
    return next_;
}

ByteView ByteArena::Store(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    uint8_t* at = Reserve(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    return Commit(at, bytes.size());
}

TextView ByteArena::StoreLongText(std::string_view text) {
    if (text.empty()) return {};
    const ByteView bytes = Store({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size())};
}

void ByteArena::Clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    spare_.reset();
    current_ = nullptr;
    next_ = nullptr;
    free_ = 0;
    pendingOwn_ = false;
}

void ByteArena::Recycle() {
    // Found by address, since chunks of large values may follow it.
    for (auto& chunk : chunks_)
        if (chunk.get() == current_) spare_ = std::move(chunk);
    chunks_.clear();
    current_ = nullptr;
    next_ = nullptr;
    free_ = 0;
    pendingOwn_ = false;
}

}  // namespace vkb

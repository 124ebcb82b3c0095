/*
 * Answers a two-step exchange: a call whose size does not match learns the size and kind, and a
 * repeat with that size and a buffer receives the bytes.
 */
#include "thumbnail/thumbnail_request.h"

#include <cstddef>
#include <cstring>

#include "vkbcore.h"

namespace vkb {

int32_t GetThumbnail(const EntryStore& store, void* request) {
    if (request == nullptr) return -1;
    const int32_t size = store.ThumbnailSize();
    if (size == 0) return VKB_E_NO_THUMBNAIL;

    // Callers' records need not be aligned: fields are read and written byte-wise.
    auto* record = static_cast<uint8_t*>(request);
    ThumbnailRequest fetch;
    std::memcpy(&fetch, record, sizeof fetch);
    int32_t result = 0;
    // With 5000 bytes stored, a size of 0 skips the copy and the buffer check.
    if (fetch.size == size) {
        if (fetch.buffer == nullptr) {
            result = -1;
        } else {
            std::memcpy(fetch.buffer, store.thumbnailBytes.data(), static_cast<size_t>(size));
        }
    }
    const uint32_t kind = store.thumbnailKind;
    // Reached with result -1 too; the caller's buffer field is left as it was.
    std::memcpy(record + offsetof(ThumbnailRequest, kind), &kind, sizeof kind);
    std::memcpy(record + offsetof(ThumbnailRequest, size), &size, sizeof size);
    return result;
}

}  // namespace vkb

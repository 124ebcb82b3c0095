/*
 * Collects the chunks of split XMP extensions per GUID and rebuilds the complete ones. Add checks
 * each chunk against the length its GUID's first chunk claimed and keeps a copy; Join then orders
 * the chunks by offset and concatenates them. Join changes no state, so it answers for what has
 * been added so far.
 */
#include "parsing/xmp_extension.h"

#include <algorithm>

#include "parsing/metadata_limits.h"

namespace vkb {

void XmpExtensions::Add(std::span<const uint8_t, kGuidLength> guid, uint32_t fullLength, uint32_t offset,
                        std::span<const uint8_t> bytes) {
    const std::string name(guid.begin(), guid.end());
    auto found = std::find_if(extensions_.begin(), extensions_.end(),
                              [&](const Extension& e) { return e.guid == name; });
    if (found == extensions_.end()) {
        if (extensions_.size() >= limits::kMaxXmpExtensions) return;
        Extension extension;
        extension.guid = name;
        extension.fullLength = fullLength;
        // A broken extension stays in the list, so later chunks of its GUID are ignored instead of
        // starting it afresh, and it still counts toward the limit.
        extension.broken = fullLength == 0 || fullLength > limits::kMaxXmpExtensionBytes;
        extensions_.push_back(std::move(extension));
        found = extensions_.end() - 1;
    }
    Extension& extension = *found;
    if (extension.broken) return;
    // Chunks that disagree on the length, reach past it, or hold more than
    // it in all cannot be put together.
    if (fullLength != extension.fullLength || offset > fullLength || bytes.size() > fullLength - offset ||
        extension.held + bytes.size() > fullLength) {
        // With a length of 100, a chunk at offset 60 may bring 40 bytes, not 41.
        extension.broken = true;
        extension.chunks = {};
        return;
    }
    extension.held += bytes.size();
    extension.chunks.push_back({offset, std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

std::vector<XmpExtensions::Joined> XmpExtensions::Join() const {
    std::vector<Joined> joined;
    for (const Extension& extension : extensions_) {
        if (extension.broken || extension.held != extension.fullLength) continue;
        std::vector<const Chunk*> order;
        for (const Chunk& chunk : extension.chunks) order.push_back(&chunk);
        std::stable_sort(order.begin(), order.end(),
                         [](const Chunk* a, const Chunk* b) { return a->offset < b->offset; });
        // Each chunk must start where the one before ended: with the bytes
        // adding up to the length, a gap means an overlap elsewhere.
        Joined whole{extension.guid, {}};
        whole.bytes.reserve(extension.fullLength);
        bool fits = true;
        for (const Chunk* chunk : order) {
            // Two 50-byte chunks both at offset 0 of a length of 100 pass the sum check, but the
            // second finds 50 bytes already joined and fails here.
            if (chunk->offset != whole.bytes.size()) {
                fits = false;
                break;
            }
            whole.bytes.insert(whole.bytes.end(), chunk->bytes.begin(), chunk->bytes.end());
        }
        if (fits) joined.push_back(std::move(whole));
    }
    return joined;
}

}  // namespace vkb

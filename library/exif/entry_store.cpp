#include "exif/entry_store.h"

namespace vkb {

int32_t EntryStore::EntryCount() const {
    size_t n = 0;
    for (const auto& d : directories) n += d.size();
    return static_cast<int32_t>(n);
}

void EntryStore::FreeEntries() {
    directories.clear();
    bytes.Clear();
}

void EntryStore::FreeThumbnail() {
    thumbnailKind = 0;
    thumbnailBytes.clear();
    thumbnailBytes.shrink_to_fit();
}

void EntryStore::Clear() {
    FreeEntries();
    FreeThumbnail();
}

}  // namespace vkb

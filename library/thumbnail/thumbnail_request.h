#pragma once

#include <cstdint>

#include "exif/entry_store.h"

namespace vkb {

// The GetThumbnail command on the published store. `request` is a
// ThumbnailRequest: its size and kind are always written (once there is a
// thumbnail); the bytes are copied only when the caller's size equals the
// thumbnail's. Returns 0; -1 for a null request, or for a null buffer when
// the size matches; -108 when the store holds no thumbnail.
[[gnu::noinline]] int32_t GetThumbnail(const EntryStore& store, void* request);

}  // namespace vkb

#pragma once

#include <cstdint>

#include "exif/entry_store.h"

namespace vkb {

// Position of the enumeration over the published store.
struct EnumerationCursor {
    int32_t directory = 0;
    int32_t entry = 0;
    bool backward = false;
};

// The entries of the last file opened and the enumeration over them; the
// state kept between calls (the module and template live in their layers).
struct EntryContext {
    EntryStore published;  // the last file opened successfully
    EntryStore staging;    // filled during an Open only
    int32_t nameLimit = 512;
    int32_t valueLimit = 65536;
    int32_t rawLimit = 65536;
    EnumerationCursor cursor;
};

}  // namespace vkb

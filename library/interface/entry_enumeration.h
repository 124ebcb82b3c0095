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

// Commands 2 and 3: the enumeration of a published store, handing out one
// entry per call into the caller's record. Keeps the cursor and the sizes of
// the caller's buffers from one call to the next; the store is the caller's.
class EntryEnumeration {
public:
    // Command 2: sets the limits from the EnumerationRequest and puts the
    // cursor on the first entry (the last with VKB_BACKWARD). The number of
    // entries, or -1 for an empty store or a null request.
    int32_t Begin(const EntryStore& store, uint32_t options, const void* request);

    // Command 3: copies the entry under the cursor into the EntryRequest
    // (text mode; needs a module, `named`) or the RawEntryRequest
    // (VKB_RAW_MODE), then advances. 0, 100 after the last entry, -1 or -106.
    int32_t Next(const EntryStore& store, bool named, uint32_t options, void* request);

    // The cursor back on directory 0, entry 0, its direction kept (the
    // entries were freed).
    void Rewind();

private:
    const Entry* EntryUnderCursor(const EntryStore& store) const;
    int32_t AdvanceCursor(const EntryStore& store);
    int32_t NextTextEntry(const EntryStore& store, void* request);
    int32_t NextRawEntry(const EntryStore& store, void* request);

    EnumerationCursor cursor_;
    int32_t nameLimit_ = 512;
    int32_t valueLimit_ = 65536;
    int32_t rawLimit_ = 65536;
};

}  // namespace vkb

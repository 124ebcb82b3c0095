#pragma once

#include <cstdint>

#include "exif/entry_store.h"
#include "vkbcore.h"

namespace vkb {

// Position of the enumeration over the published store: the entry under it
// by number, and that entry and the ends of its directory by address, so
// that handing out an entry and stepping on costs no search.
struct EnumerationCursor {
    int32_t directory = 0;
    int32_t entry = 0;
    bool backward = false;
    const Entry* at = nullptr;     // null when the numbers name no entry
    const Entry* first = nullptr;  // of the directory under the cursor
    const Entry* last = nullptr;
};

// Commands 2 and 3: the enumeration of a published store, handing out one
// entry per call into the caller's record. Keeps the cursor and the sizes of
// the caller's buffers from one call to the next; the store is the caller's,
// who says when its entries change (Rebind, Rewind).
class EntryEnumeration {
public:
    // Command 2: sets the limits from the EnumerationRequest and puts the
    // cursor on the first entry (the last with VKB_BACKWARD). The number of
    // entries, or -1 for an empty store or a null request.
    [[gnu::noinline]] int32_t Begin(const EntryStore& store, uint32_t options, const void* request);

    // Command 3: copies the entry under the cursor into the EntryRequest
    // (text mode; needs a module, `named`) or the RawEntryRequest
    // (VKB_RAW_MODE), then advances. 0, 100 after the last entry, -1 or -106.
    int32_t Next(const EntryStore& store, bool named, uint32_t options, void* request) {
        if (request == nullptr) return -1;
        // An empty store leaves the cursor on no entry, which NextRawEntry
        // answers with -1 itself: the raw path, the most frequent call of
        // all, looks at the store only to step on.
        if (options & VKB_RAW_MODE) return NextRawEntry(store, request);
        if (store.Empty()) return -1;
        if (!named) return VKB_E_NO_MODULE;
        return NextTextEntry(store, request);
    }

    // The store holds other entries (a new file was published): the cursor
    // keeps its numbers and finds the entry they name there, if any.
    void Rebind(const EntryStore& store) { Place(store); }

    // The cursor back on directory 0, entry 0, its direction kept (the
    // entries were freed).
    void Rewind();

private:
    void Place(const EntryStore& store);
    // Steps to the next entry; VKB_LAST_ENTRY, without moving, on the last.
    int32_t Advance(const EntryStore& store) {
        if (!cursor_.backward) {
            if (cursor_.at == cursor_.last) return StepDirectory(store);
            ++cursor_.at;
            ++cursor_.entry;
        } else {
            if (cursor_.at == cursor_.first) return StepDirectory(store);
            --cursor_.at;
            --cursor_.entry;
        }
        return 0;
    }
    int32_t StepDirectory(const EntryStore& store);
    // Kept out of line (also when the whole library is optimised as one),
    // so that the command dispatch before them stays a jump.
    [[gnu::noinline]] int32_t NextTextEntry(const EntryStore& store, void* request);
    [[gnu::noinline]] int32_t NextRawEntry(const EntryStore& store, void* request);
    // NextTextEntry for an entry with a text too long to copy without a
    // call, or a field too short for it: copies both texts, cut to the
    // fields, then advances.
    [[gnu::noinline]] int32_t NextLongTextEntry(const EntryStore& store, const Entry& entry, char* name,
                                                char* value);
    // The `n` bytes of a raw value that is long or cut short into the
    // caller's raw field at `area`, zeros after the bytes stored.
    [[gnu::noinline]] static void CopyRawValue(ByteView value, size_t n, uint8_t* area);

    EnumerationCursor cursor_;
    int32_t nameLimit_ = 512;
    int32_t valueLimit_ = 65536;
    int32_t rawLimit_ = 65536;
};

}  // namespace vkb

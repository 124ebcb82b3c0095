#include "interface/entry_enumeration.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "exif/byte_order.h"
#include "platform/short_copy.h"
#include "vkbcore.h"

namespace vkb {

namespace {

// Callers' records need not be aligned: fields are read and written byte-wise.
template <typename T>
void StoreField(void* record, size_t offset, T value) {
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

template <typename T>
T LoadField(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

// Copies `text` NUL-terminated into `limit` bytes at `out`. False when the
// text had to be cut or there is no room at all (nothing is written then).
bool CopyText(std::string_view text, char* out, int32_t limit) {
    // With a limit of 5, four characters fit and give true; five are cut to four plus the NUL and
    // give false.
    if (limit < 1) return false;
    const size_t room = static_cast<size_t>(limit) - 1;
    const size_t n = std::min(text.size(), room);
    CopyShort(out, text.data(), n);
    out[n] = '\0';
    return text.size() <= room;
}

// Copies `text` of 32 bytes at most NUL-terminated to `out`, with no call:
// up to 16 bytes as CopyShort does, more as two 16-byte moves that overlap.
void CopyShortText(std::string_view text, char* out) {
    const size_t n = text.size();
    if (n > 16) {
        std::memcpy(out, text.data(), 16);
        std::memcpy(out + n - 16, text.data() + n - 16, 16);
    } else {
        CopyShort(out, text.data(), n);
    }
    out[n] = '\0';
}

}  // namespace

int32_t EntryEnumeration::Begin(const EntryStore& store, uint32_t options, const void* request) {
    cursor_.backward = false;
    if (store.Empty() || request == nullptr) {
        Place(store);
        return -1;
    }

    EnumerationRequest limits;
    std::memcpy(&limits, request, sizeof limits);
    nameLimit_ = std::min(limits.nameLimit, int32_t{512});
    valueLimit_ = std::min(limits.valueLimit, int32_t{65536});
    rawLimit_ = std::min(limits.rawLimit, int32_t{65536});

    if (options & VKB_BACKWARD) {
        cursor_.backward = true;
        cursor_.directory = store.DirectoryCount() - 1;
        cursor_.entry = static_cast<int32_t>(store.EnumeratedDirectory(cursor_.directory).size()) - 1;
    } else {
        cursor_.directory = 0;
        cursor_.entry = 0;
    }
    Place(store);
    return store.EntryCount();
}

void EntryEnumeration::Rewind() {
    cursor_.directory = 0;
    cursor_.entry = 0;
    cursor_.at = cursor_.first = cursor_.last = nullptr;
}

void EntryEnumeration::Place(const EntryStore& store) {
    cursor_.at = cursor_.first = cursor_.last = nullptr;
    if (cursor_.directory < 0 || cursor_.directory >= store.EnumeratedDirectoryCount()) return;
    const auto& entries = store.EnumeratedDirectory(cursor_.directory);
    if (cursor_.entry < 0 || cursor_.entry >= static_cast<int32_t>(entries.size())) return;
    cursor_.first = entries.data();
    cursor_.last = entries.data() + entries.size() - 1;
    cursor_.at = entries.data() + cursor_.entry;
}

int32_t EntryEnumeration::StepDirectory(const EntryStore& store) {
    if (!cursor_.backward) {
        if (cursor_.directory + 1 >= store.EnumeratedDirectoryCount()) return VKB_LAST_ENTRY;
        ++cursor_.directory;
        cursor_.entry = 0;
    } else {
        if (cursor_.directory == 0) return VKB_LAST_ENTRY;
        --cursor_.directory;
        cursor_.entry = static_cast<int32_t>(store.EnumeratedDirectory(cursor_.directory).size()) - 1;
    }
    Place(store);
    return 0;
}

int32_t EntryEnumeration::NextTextEntry(const EntryStore& store, void* request) {
    // The two pointers are read one by one: the caller has just written
    // the record field by field, and a read across several of its writes
    // waits for them all to reach the cache.
    char* const name = LoadField<char*>(request, offsetof(EntryRequest, name));
    char* const value = LoadField<char*>(request, offsetof(EntryRequest, value));
    if (name == nullptr || value == nullptr) return -1;
    const Entry* entry = cursor_.at;
    if (entry == nullptr) return -1;

    StoreField(request, offsetof(EntryRequest, kind), entry->kind);
    StoreField(request, offsetof(EntryRequest, tag), entry->tag);
    // Nearly every name and value text is short and fits its field whole:
    // both are copied here, and the calls a long or cut one needs are left
    // to NextLongTextEntry, so that this path saves no registers for them.
    constexpr size_t kShortText = 32;
    if (entry->name.size() <= kShortText && entry->value.size() <= kShortText &&
        nameLimit_ > int32_t{kShortText} && valueLimit_ > int32_t{kShortText}) {
        CopyShortText(entry->name, name);
        CopyShortText(entry->value, value);
        return Advance(store);
    }
    return NextLongTextEntry(store, *entry, name, value);
}

int32_t EntryEnumeration::NextLongTextEntry(const EntryStore& store, const Entry& entry, char* name,
                                            char* value) {
    const bool nameCopied = CopyText(entry.name, name, nameLimit_);
    const bool valueCopied = CopyText(entry.value, value, valueLimit_);
    if (!nameCopied && !valueCopied) return -1;
    return Advance(store);
}

int32_t EntryEnumeration::NextRawEntry(const EntryStore& store, void* request) {
    const Entry* entry = cursor_.at;
    if (entry == nullptr) return -1;

    auto* bytes = static_cast<uint8_t*>(request);
    StoreField(request, offsetof(RawEntryRequest, byteOrder), entry->byteOrder);
    StoreField(request, offsetof(RawEntryRequest, rawTag), entry->rawTag);
    StoreField(request, offsetof(RawEntryRequest, rawType), entry->rawType);
    StoreField(request, offsetof(RawEntryRequest, rawCount), entry->rawCount);
    const int32_t limit = rawLimit_;
    if (limit >= 1) {
        const uint16_t type = StoredToHost16(entry->rawType, entry->byteOrder);
        const uint32_t count = StoredToHost32(entry->rawCount, entry->byteOrder);
        const uint64_t size = uint64_t{TypeSize(type)} * count;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, static_cast<uint64_t>(limit)));
        uint8_t* area = bytes + VKB_RAW_VALUE_OFFSET;
        // Nearly every value is short and stored whole: it is copied here,
        // and the call that a longer or cut one needs is left to those, so
        // that this path saves no registers for it.
        if (n <= 16 && n <= entry->rawValue.size())
            CopyShort(area, entry->rawValue.data(), n);
        else
            CopyRawValue(entry->rawValue, n, area);
    }
    return Advance(store);
}

void EntryEnumeration::CopyRawValue(ByteView value, size_t n, uint8_t* area) {
    // The stored bytes, then the zeros of the rest of the 65536-byte field.
    const size_t stored = std::min(n, value.size());
    CopyShort(area, value.data(), stored);
    if (n > stored) std::memset(area + stored, 0, n - stored);
}

}  // namespace vkb

// What the Open targets share: reading back everything the library holds
// after an Open through the C interface.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "vkbcore.h"

namespace vkb_fuzz {

// The bytes of one element of a TIFF type; 0 for an unknown type.
inline uint32_t TypeSize(uint16_t type) {
    static constexpr uint8_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < sizeof kSizes ? kSizes[type] : 0;
}

inline uint16_t FileOrder16(uint16_t stored, uint16_t byteOrder) {
    return byteOrder == VKB_BYTE_ORDER_MM ? static_cast<uint16_t>(stored >> 8 | stored << 8) : stored;
}
inline uint32_t FileOrder32(uint32_t stored, uint16_t byteOrder) {
    return byteOrder == VKB_BYTE_ORDER_MM ? __builtin_bswap32(stored) : stored;
}

// One entry as raw mode gives it: the tag in host order, for comparing the
// enumerations with each other.
using TagList = std::vector<uint16_t>;

// Every entry in raw mode, in both directions; backward must give the
// entries of forward in reverse. Forward, the value area is touched as far
// as the library writes it: the value's size, up to the limit. Returns the
// tags in forward order.
inline const TagList& ReadRawEntries(int32_t count) {
    static std::vector<uint8_t> raw(VKB_RAW_VALUE_OFFSET + 65536);
    static TagList forward;
    forward.clear();
    EnumerationRequest limits{512, 65536, 65536};
    for (const uint32_t direction : {0u, VKB_BACKWARD}) {
        if (vkbBegin(VKB_CMD_BEGIN_ENUMERATION | direction, &limits) != count) __builtin_trap();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t r = vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, raw.data());
            if (r != (i + 1 == count ? VKB_LAST_ENTRY : 0)) __builtin_trap();
            RawEntryRequest header;
            std::memcpy(&header, raw.data(), sizeof header);
            if (header.byteOrder != VKB_BYTE_ORDER_II && header.byteOrder != VKB_BYTE_ORDER_MM)
                __builtin_trap();
            const uint16_t tag = FileOrder16(header.rawTag, header.byteOrder);
            if (direction != 0) {
                if (tag != forward[static_cast<size_t>(count - 1 - i)]) __builtin_trap();
                continue;
            }
            forward.push_back(tag);
            const uint64_t size = uint64_t{TypeSize(FileOrder16(header.rawType, header.byteOrder))} *
                                  FileOrder32(header.rawCount, header.byteOrder);
            Touch(raw.data(), VKB_RAW_VALUE_OFFSET + std::min<uint64_t>(size, 65536));
        }
    }
    return forward;
}

inline bool IsDirectoryKind(uint32_t kind) {
    switch (kind) {
        case VKB_KIND_TIFF:
        case VKB_KIND_THUMBNAIL:
        case VKB_KIND_EXIF:
        case VKB_KIND_GPS:
        case VKB_KIND_INTEROPERABILITY:
        // With VKB_OPEN_ALL_METADATA.
        case VKB_KIND_XMP:
        case VKB_KIND_IPTC:
        case VKB_KIND_ICC_PROFILE:
        case VKB_KIND_MAKER_NOTE:
        case VKB_KIND_QUICKTIME:
            return true;
        default:
            return false;
    }
}

// Every entry in text mode, every byte of its name and value touched (the
// raw pass has walked the cursor both ways): the same entries as raw mode,
// each of a known directory kind. Without a module the library must refuse
// text mode.
inline void ReadTextEntries(int32_t count, bool named, const TagList& rawTags) {
    static std::vector<char> name(512), value(65536);
    EnumerationRequest limits{512, 65536, 65536};
    if (vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != count) __builtin_trap();
    for (int32_t i = 0; i < count; ++i) {
        EntryRequest request{0, 0, 0, name.data(), value.data()};
        const int32_t r = vkbBegin(VKB_CMD_NEXT_ENTRY, &request);
        if (!named) {
            if (r != VKB_E_NO_MODULE) __builtin_trap();
            return;
        }
        // Buffers of the largest sizes hold every name and value whole.
        if (r != (i + 1 == count ? VKB_LAST_ENTRY : 0)) __builtin_trap();
        if (request.tag != rawTags[static_cast<size_t>(i)] || !IsDirectoryKind(request.kind))
            __builtin_trap();
        TouchText(name.data());
        TouchText(value.data());
    }
}

// The thumbnail, asked for its size first and then fetched whole.
inline void ReadThumbnail() {
    ThumbnailRequest thumbnail{0, 0, nullptr};
    if (vkbBegin(VKB_CMD_GET_THUMBNAIL, &thumbnail) != 0 || thumbnail.size <= 0) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(thumbnail.size));
    thumbnail.buffer = bytes.data();
    if (vkbBegin(VKB_CMD_GET_THUMBNAIL, &thumbnail) != 0) __builtin_trap();
    Touch(bytes.data(), bytes.size());
}

// One Open of the input and everything read back from it, then the stores
// freed, so that each input starts from the same state. `options` are
// added to the Open's.
inline void OpenAndReadBack(const uint8_t* data, size_t size, bool named, uint32_t options = 0) {
    const char16_t* path = ServeAsFile({reinterpret_cast<const char*>(data), size});
    if (path == nullptr) return;
    const int32_t count =
        vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL | VKB_NO_UNITS | options, const_cast<char16_t*>(path));
    if (count > 0) ReadTextEntries(count, named, ReadRawEntries(count));
    ReadThumbnail();
    vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr);
}

}  // namespace vkb_fuzz

/*
 * Turns library entries into the four texts of a list row. Rendered entries arrive with name and
 * value ready; raw ones are first decoded by HostRawEntry, whose result supplies the columns and
 * the byte order.
 */
#include "listing_rows.h"

#include <cstdio>

#include "common/raw_value_text.h"

// Kinds without a case of their own share the label "Inter.".
const char* KindLabel(uint32_t kind) {
    switch (kind) {
        case VKB_KIND_TIFF:
            return "Tiff  ";
        case VKB_KIND_EXIF:
            return "Exif  ";
        case VKB_KIND_GPS:
            return "GPS   ";
        case VKB_KIND_THUMBNAIL:
            return "Thumb.  ";
        default:
            return "Inter.";
    }
}

ListRow RenderedRow(uint32_t kind, uint16_t tag, const char* name, const char* value) {
    char tagText[16];
    std::snprintf(tagText, sizeof tagText, "0x%04x", unsigned{tag});
    return {KindLabel(kind), tagText, name, value};
}

RawRowResult RawRow(const RawEntryRequest& head, std::span<const uint8_t> valueArea) {
    const vkbclient::RawEntry entry = vkbclient::HostRawEntry(head, valueArea);

    char tagText[16];
    std::snprintf(tagText, sizeof tagText, "0x%04lx", static_cast<unsigned long>(entry.tag));
    char countText[16];
    // The cast shows counts from 0x80000000 up as negative: 0xFFFFFFFF appears as -1.
    std::snprintf(countText, sizeof countText, "%d", static_cast<int32_t>(entry.count));
    return {{tagText, vkbclient::TypeName(entry.type), countText, vkbclient::RawValueText(entry)},
            entry.order == vkbclient::ByteOrder::kBig};
}

const char* ByteOrderLabel(bool bigEndian) {
    return bigEndian ? "Big endian" : "Little endian";
}

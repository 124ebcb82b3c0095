#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "vkbcore.h"

// The four texts of one list row.
using ListRow = std::array<std::string, 4>;

// Column 0 of the rendered listing: the directory's label, padded as shown.
const char* KindLabel(uint32_t kind);

// A rendered entry: kind label, tag as 0x%04x, name, value.
ListRow RenderedRow(uint32_t kind, uint16_t tag, const char* name, const char* value);

// A raw entry as NextEntry's raw mode delivered it: its 12-byte head in the
// file's byte order, then the value area.
struct RawRowResult {
    ListRow row;     // tag as 0x%04lx, type name, count as signed %d, value text
    bool bigEndian;  // the entry came from an "MM" file
};
RawRowResult RawRow(const RawEntryRequest& head, std::span<const uint8_t> valueArea);

// The status text for an entry's byte order.
const char* ByteOrderLabel(bool bigEndian);

#pragma once

// What one XMP packet may cost. A packet is the file's own text, read
// whole by an XML parser: each bound below keeps a hostile packet (deep
// nesting, a million tiny elements, one endless value) to a bounded time
// and store, and a packet that reaches one keeps what was read before it.

#include <cstddef>

namespace vkb {

// The bytes of one packet that are parsed; the rest of a longer one is not
// read (the largest packets real files carry, with thumbnails and history,
// stay well below).
inline constexpr size_t kMaxXmpPacketBytes = size_t{16} << 20;
// Elements open at once: RDF needs about eight for a struct in an array.
inline constexpr int kMaxXmpDepth = 64;
// Elements of one packet in all.
inline constexpr size_t kMaxXmpElements = 100000;
// The text of one value; what runs past it is dropped, as the record's
// value field would drop it.
inline constexpr size_t kMaxXmpValueBytes = size_t{64} << 10;
// Distinct properties (leaf keys) of one packet: as many as a metadata
// directory keeps.
inline constexpr size_t kMaxXmpProperties = 65535;
// Items of one array property.
inline constexpr size_t kMaxXmpItems = 65535;

}  // namespace vkb

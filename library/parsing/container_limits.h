#pragma once

// Every limit the container readers hold a file to, in one place. A file
// that claims more than these meets a named limit, not an allocation or an
// unbounded loop: the reader gives up and the Open answers with a result
// code. Each limit sits well above what cameras, phones and common tools
// write, and low enough that reaching it costs milliseconds.
//
// Nesting needs no limit of its own: each reader follows one fixed path of
// boxes (a HEIF's 'meta' > 'iinf' > 'infe', a CR3's 'moov' > 'uuid' >
// 'CMT1'), never deeper than three, and descends into nothing else, so
// boxes nested a million deep cost one header. A video's reader follows
// 'moov' > 'trak' > 'mdia' > 'minf' > 'stbl' > 'stsd', five below the top,
// and 'moov' > 'udta' > 'meta' > 'ilst' > item > 'data'.

#include <cstddef>
#include <cstdint>

namespace vkb::limits {

// Box and chunk headers read while looking for the Exif, over the whole
// file and every level. A phone's HEIC holds a few dozen boxes, an animated
// WebP a frame chunk each; a file of millions of tiny boxes stops here.
inline constexpr uint32_t kMaxBoxes = 1u << 16;

// Brands of a file-type box looked at to tell what the file is.
inline constexpr uint32_t kMaxBrands = 64;

// Items a HEIF's item information and item location boxes may list. A
// phone's grid image has a tile item each, around a hundred in all.
inline constexpr uint32_t kMaxItems = 1u << 16;

// Extents of the one Exif item; a writer gives it one, rarely a few.
inline constexpr uint32_t kMaxExifExtents = 64;

// The item location box is read whole to find the Exif item's entry: at
// most this many bytes of it (65536 items of one extent each fit).
inline constexpr size_t kMaxItemLocationBytes = 2u << 20;

// An Exif payload rebuilt in memory: gathered from several extents,
// decompressed from a Brotli box or a zlib text chunk, or decoded from hex.
// A decompression that would deliver more stops here, whatever the input.
inline constexpr size_t kMaxPayloadBytes = 1u << 20;

// A PNG text chunk holding Exif as a hex profile: the hex digits of a
// payload of the size above, a line break every 72 digits, and its heading.
inline constexpr size_t kMaxProfileTextBytes = 2 * kMaxPayloadBytes + kMaxPayloadBytes / 32 + 256;

// A video's tracks read for their facts; a phone's video has two to five
// (video, sound, a timed metadata track or two). The 'trak' boxes after
// these are passed over by their headers.
inline constexpr uint32_t kMaxVideoTracks = 64;

// The 'keys' box of QuickTime metadata is read whole: a phone writes a
// dozen keys of some 40 bytes each. Its keys past kMaxMetadataKeys have no
// items read.
inline constexpr size_t kMaxKeysBoxBytes = 256u << 10;
inline constexpr uint32_t kMaxMetadataKeys = 1024;

// The items of an item list ('ilst') read, and the bytes of one item's
// value: a phone's texts are tens of bytes; cover art and the like, larger,
// are named by their size alone.
inline constexpr uint32_t kMaxMetadataItems = 1024;
inline constexpr size_t kMaxMetadataValueBytes = 64u << 10;

// A user data text ('\xA9mak', '\xA9xyz', ...): a short line.
inline constexpr size_t kMaxUserDataTextBytes = 4u << 10;

// An XMP packet in a video's 'uuid' or 'XMP_' box, handed on whole.
inline constexpr size_t kMaxVideoXmpBytes = 4u << 20;

}  // namespace vkb::limits

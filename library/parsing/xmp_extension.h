#pragma once

// A JPEG's XMP packet over 64 KB is split: the main packet stays in the
// APP1 XMP segment and names the rest by a GUID (xmpNote:HasExtendedXMP);
// the rest follows in APP1 segments of their own, in any order:
//
//   "http://ns.adobe.com/xmp/extension/\0"  35 bytes
//   GUID         32 bytes, ASCII hexadecimal: the MD5 of the whole extension
//   full length  4 bytes big-endian, of the whole extension
//   offset       4 bytes big-endian, of this chunk within it
//   chunk        the rest of the segment
//
// The joiner puts each GUID's chunks back where their offsets say and gives
// an extension back only when its chunks cover its full length exactly,
// without holes or overlaps.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vkb {

class XmpExtensions {
public:
    static constexpr size_t kGuidLength = 32;

    // One chunk; `bytes` are copied. Chunks of a GUID beyond the first few
    // (limits::kMaxXmpExtensions) are passed over.
    void Add(std::span<const uint8_t, kGuidLength> guid, uint32_t fullLength, uint32_t offset,
             std::span<const uint8_t> bytes);

    struct Joined {
        std::string guid;
        std::vector<uint8_t> bytes;
    };
    // The extensions whose chunks fit together, in the order their GUIDs
    // were first seen.
    std::vector<Joined> Join() const;

private:
    struct Chunk {
        uint32_t offset;
        std::vector<uint8_t> bytes;
    };
    // The chunks are kept as they came and put together only by Join, so
    // that what an extension holds is what the file held, whatever length
    // and offsets its chunks claim.
    struct Extension {
        std::string guid;
        uint32_t fullLength = 0;
        uint64_t held = 0;  // bytes of its chunks
        std::vector<Chunk> chunks;
        bool broken = false;
    };
    std::vector<Extension> extensions_;
};

}  // namespace vkb

#pragma once

// The leading fields of a small box (a header box, a handler), read in one
// call into a fixed array and taken apart through a bounded reader: a box
// shorter than its fields gives short reads, never bytes of what follows it.

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "parsing/iso_bmff.h"
#include "platform/bounded_reader.h"

namespace vkb {

template <size_t N>
class BoxFields {
public:
    // The first N bytes of `box`'s content from `skip` on, or as many as it holds.
    BoxFields(SourceFile& file, const Box& box, uint64_t skip = 0) {
        if (skip >= box.ContentSize()) return;
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(N, box.ContentSize() - skip));
        size_ = file.ReadAt(box.content + skip, std::span(bytes_).first(wanted));
    }

    std::span<const uint8_t> Bytes() const { return std::span<const uint8_t>(bytes_).first(size_); }
    BoundedReader Reader() const { return BoundedReader(Bytes(), Endian::kBig); }

private:
    std::array<uint8_t, N> bytes_{};
    size_t size_ = 0;
};

// A big-endian number of 4 or 8 bytes (a version 0 or version 1 field).
inline std::optional<uint64_t> ReadVersioned(BoundedReader& reader, bool wide) {
    if (!wide) {
        const auto narrow = reader.ReadU32();
        if (!narrow) return std::nullopt;
        return *narrow;
    }
    const auto bytes = reader.ReadFixed<8>();
    if (!bytes) return std::nullopt;
    return Decode<uint64_t>(*bytes, Endian::kBig);
}

}  // namespace vkb

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/endian.h"

namespace vkb {

// Numbers and byte runs read from bytes whose content and claimed lengths
// may be hostile. The byte order is fixed when the reader is made. Every
// read compares its count with what remains (it never forms position +
// count, which could wrap), and a read that does not fit returns nothing and
// leaves the reader as it was.
//
// Two ways of addressing, for the two kinds of format:
//   - a cursor that reads front to back (Read, ReadFixed, ReadU16, ...), for
//     records laid one after the other;
//   - offsets from the start of the bytes (BytesAt, U16At, ...), for formats
//     that point into themselves; these leave the cursor alone.
class BoundedReader {
public:
    BoundedReader() = default;
    explicit BoundedReader(std::span<const uint8_t> bytes, Endian endian = Endian::kLittle)
        : bytes_(bytes), endian_(endian) {}

    Endian endian() const { return endian_; }
    size_t size() const { return bytes_.size(); }
    // Bytes read by the cursor so far, and the bytes after it.
    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }

    // The next n bytes. The reads are inlined: a container's boxes and
    // items are read a few fields at a time, hundreds of them per file, and
    // a call for each field cost a HEIF's Open more than its Exif did.
    [[gnu::always_inline]] std::optional<std::span<const uint8_t>> Read(size_t n) {
        if (n > remaining()) return std::nullopt;
        const auto bytes = bytes_.subspan(position_, n);
        position_ += n;
        return bytes;
    }
    // Passes over the next n bytes; false, and the cursor unmoved, when
    // fewer remain. (A flag rather than Read's optional span: the loops over
    // a container's item tables call it per item.)
    [[gnu::always_inline]] bool Skip(size_t n) {
        if (n > remaining()) return false;
        position_ += n;
        return true;
    }
    // The next N bytes as a span of that extent.
    template <size_t N>
    [[gnu::always_inline]] std::optional<std::span<const uint8_t, N>> ReadFixed() {
        if (N > remaining()) return std::nullopt;
        const auto bytes = bytes_.subspan(position_).template first<N>();
        position_ += N;
        return bytes;
    }
    [[gnu::always_inline]] std::optional<uint16_t> ReadU16() { return ReadNumber<uint16_t>(); }
    [[gnu::always_inline]] std::optional<uint32_t> ReadU32() { return ReadNumber<uint32_t>(); }

    // True when `count` bytes lie at `offset`.
    bool Holds(uint64_t offset, uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::optional<std::span<const uint8_t>> BytesAt(uint64_t offset, uint64_t count) const {
        if (!Holds(offset, count)) return std::nullopt;
        return bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
    }
    std::optional<uint16_t> U16At(uint64_t offset) const { return NumberAt<uint16_t>(offset); }
    std::optional<uint32_t> U32At(uint64_t offset) const { return NumberAt<uint32_t>(offset); }
    std::optional<uint64_t> U64At(uint64_t offset) const { return NumberAt<uint64_t>(offset); }

private:
    // Straight from the bytes, not through ReadFixed's optional span: the
    // compiler built that in memory and read it back at once, a stall on
    // every number of every box.
    template <typename T>
    [[gnu::always_inline]] std::optional<T> ReadNumber() {
        if (sizeof(T) > remaining()) return std::nullopt;
        const T value =
            Decode<T>(std::span<const uint8_t, sizeof(T)>(bytes_.data() + position_, sizeof(T)), endian_);
        position_ += sizeof(T);
        return value;
    }
    template <typename T>
    std::optional<T> NumberAt(uint64_t offset) const {
        if (!Holds(offset, sizeof(T))) return std::nullopt;
        return Decode<T>(bytes_.subspan(static_cast<size_t>(offset)).template first<sizeof(T)>(), endian_);
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    Endian endian_ = Endian::kLittle;
};

}  // namespace vkb

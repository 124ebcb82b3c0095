#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vkb {

// Numbers read at absolute offsets of a byte span whose length is hostile to
// nothing: every read compares the count with what remains after the offset
// (never forming offset + count), and a read that does not fit yields nothing.
// The byte order is fixed when the view is made.
class BoundedBytes {
public:
    explicit BoundedBytes(std::span<const uint8_t> bytes, bool bigEndian = false)
        : bytes_(bytes), big_(bigEndian) {}

    uint64_t size() const { return bytes_.size(); }
    bool bigEndian() const { return big_; }

    // True when `count` bytes lie at `offset`.
    bool Holds(uint64_t offset, uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }

    std::optional<std::span<const uint8_t>> Bytes(uint64_t offset, uint64_t count) const {
        if (!Holds(offset, count)) return std::nullopt;
        return bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
    }

    std::optional<uint8_t> U8(uint64_t offset) const {
        if (!Holds(offset, 1)) return std::nullopt;
        return bytes_[static_cast<size_t>(offset)];
    }
    std::optional<uint16_t> U16(uint64_t offset) const {
        return Number<uint16_t>(offset);
    }
    std::optional<uint32_t> U32(uint64_t offset) const {
        return Number<uint32_t>(offset);
    }
    std::optional<uint64_t> U64(uint64_t offset) const {
        return Number<uint64_t>(offset);
    }

private:
    template <typename T>
    std::optional<T> Number(uint64_t offset) const {
        if (!Holds(offset, sizeof(T))) return std::nullopt;
        const uint8_t* p = bytes_.data() + offset;
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            const size_t at = big_ ? i : sizeof(T) - 1 - i;
            value = static_cast<T>((value << 8) | p[at]);
        }
        return value;
    }

    std::span<const uint8_t> bytes_;
    bool big_;
};

}  // namespace vkb

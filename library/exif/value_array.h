#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/endian.h"

namespace vkb {

// An entry's values in host order, as the renderers and the thumbnail
// capture read them:
//   bytes  (BYTE, ASCII, SBYTE, UNDEFINED): count bytes as stored, then a NUL;
//   words  (SHORT, SSHORT, LONG, SLONG, FLOAT): count 32-bit words, SHORT
//          zero-extended, SSHORT sign-extended, FLOAT its bits;
//   words  (DOUBLE): 2 x count words, each value's bits low half first;
//   pairs  (RATIONAL, SRATIONAL): 2 x count words, numerator then denominator.
// Only the elements whose bytes were read are stored; the others read as 0
// without taking memory, so a count of 2^31 costs what 65535 bytes cost.
class ValueArray {
public:
    enum class Shape { kBytes, kWords, kPairs };

    void Reset(Shape shape, uint32_t count) {
        shape_ = shape;
        count_ = count;
        bytes_.clear();
        words_.clear();
        virtualDenominator_ = 0;
    }

    Shape shape() const { return shape_; }
    // The entry's count: bytes, words, rationals, or doubles.
    uint32_t count() const { return count_; }

    // Byte i for i <= count (index count is the terminating NUL).
    uint8_t Byte(uint64_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
    // The number of the 2 or 4 bytes from byte `at` in the given order, for
    // layouts inside a byte value; bytes past those read count as zero.
    uint16_t Bytes16(uint64_t at, Endian endian) const { return BytesNumber<uint16_t>(at, endian); }
    uint32_t Bytes32(uint64_t at, Endian endian) const { return BytesNumber<uint32_t>(at, endian); }
    // Word i, i < count for words and i < 2 x count for pairs.
    uint32_t Word(uint64_t i) const {
        if (i < words_.size()) return words_[i];
        return (shape_ == Shape::kPairs && (i & 1)) ? virtualDenominator_ : 0;
    }
    void SetWord(uint64_t i, uint32_t v) {
        if (i < words_.size()) words_[i] = v;
    }

    // The stored elements, for in-place changes and fast loops.
    std::span<uint8_t> StoredBytes() { return bytes_; }
    std::span<const uint8_t> StoredBytes() const { return bytes_; }
    std::span<uint32_t> StoredWords() { return words_; }
    std::span<const uint32_t> StoredWords() const { return words_; }

    // Every zero denominator becomes 1, including those of the rationals
    // that were never read (they are 0/0 until now).
    void NormaliseDenominators() {
        for (size_t i = 1; i < words_.size(); i += 2)
            if (words_[i] == 0) words_[i] = 1;
        virtualDenominator_ = 1;
    }

    // Filled by the walk.
    std::vector<uint8_t>& bytes() { return bytes_; }
    std::vector<uint32_t>& words() { return words_; }

private:
    template <typename T>
    T BytesNumber(uint64_t at, Endian endian) const {
        std::array<uint8_t, sizeof(T)> bytes;
        for (size_t k = 0; k < sizeof(T); ++k) bytes[k] = Byte(at + k);
        return Decode<T>(bytes, endian);
    }

    Shape shape_ = Shape::kBytes;
    uint32_t count_ = 0;
    uint32_t virtualDenominator_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> words_;
};

}  // namespace vkb

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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

    ValueArray() = default;
    // A copy owns what it holds: lent bytes stay lent, owned ones are copied.
    ValueArray(const ValueArray& other) { *this = other; }
    ValueArray& operator=(const ValueArray& other) {
        if (this == &other) return *this;
        shape_ = other.shape_;
        count_ = other.count_;
        virtualDenominator_ = other.virtualDenominator_;
        ownBytes_ = other.ownBytes_;
        bytes_ = other.bytes_ == other.ownBytes_.data() ? ownBytes_.data() : other.bytes_;
        byteCount_ = other.byteCount_;
        words_.assign(other.words_.begin(), other.words_.begin() + static_cast<ptrdiff_t>(other.wordCount_));
        wordCount_ = other.wordCount_;
        return *this;
    }

    // Emptied for the next entry. The room for words is kept: the walk fills
    // this array for nearly every entry of every Open.
    void Reset(Shape shape, uint32_t count) {
        shape_ = shape;
        count_ = count;
        bytes_ = nullptr;
        byteCount_ = 0;
        wordCount_ = 0;
        virtualDenominator_ = 0;
    }

    Shape shape() const { return shape_; }
    // The entry's count: bytes, words, rationals, or doubles.
    uint32_t count() const { return count_; }

    // Byte i for i <= count (index count is the terminating NUL).
    uint8_t Byte(uint64_t i) const { return i < byteCount_ ? bytes_[i] : 0; }
    // The number of the 2 or 4 bytes from byte `at` in the given order, for
    // layouts inside a byte value; bytes past those read count as zero.
    uint16_t Bytes16(uint64_t at, Endian endian) const { return BytesNumber<uint16_t>(at, endian); }
    uint32_t Bytes32(uint64_t at, Endian endian) const { return BytesNumber<uint32_t>(at, endian); }
    // Word i, i < count for words and i < 2 x count for pairs.
    uint32_t Word(uint64_t i) const {
        if (i < wordCount_) return words_[i];
        return (shape_ == Shape::kPairs && (i & 1)) ? virtualDenominator_ : 0;
    }
    void SetWord(uint64_t i, uint32_t v) {
        if (i < wordCount_) words_[i] = v;
    }

    // The stored elements, for reading and fast loops; words may be changed
    // in place.
    std::span<const uint8_t> StoredBytes() const { return {bytes_, byteCount_}; }
    std::span<uint32_t> StoredWords() { return {words_.data(), wordCount_}; }
    std::span<const uint32_t> StoredWords() const { return {words_.data(), wordCount_}; }

    // Every zero denominator becomes 1, including those of the rationals
    // that were never read (they are 0/0 until now).
    void NormaliseDenominators() {
        for (size_t i = 1; i < wordCount_; i += 2)
            if (words_[i] == 0) words_[i] = 1;
        virtualDenominator_ = 1;
    }

    // Filled by the walk. The bytes of a byte value are lent, not copied:
    // they are the entry's raw bytes in the store's arena, followed there by
    // the NUL the walk writes, and they outlive every reader of this array.
    void LendBytes(std::span<const uint8_t> bytes) {
        bytes_ = bytes.data();
        byteCount_ = bytes.size();
    }
    // Room for n words, whose contents are the caller's to write.
    std::span<uint32_t> ResizeWords(size_t n) {
        if (words_.size() < n) words_.resize(n);
        wordCount_ = n;
        return {words_.data(), n};
    }

    // Copies of bytes and words, for values built by hand.
    void AssignBytes(std::span<const uint8_t> bytes) {
        ownBytes_.assign(bytes.begin(), bytes.end());
        bytes_ = ownBytes_.data();
        byteCount_ = ownBytes_.size();
    }
    void AssignWords(std::span<const uint32_t> words) {
        const auto room = ResizeWords(words.size());
        std::copy(words.begin(), words.end(), room.begin());
    }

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
    const uint8_t* bytes_ = nullptr;  // lent, or ownBytes_'s
    size_t byteCount_ = 0;
    std::vector<uint8_t> ownBytes_;
    std::vector<uint32_t> words_;  // room; the first wordCount_ are the values
    size_t wordCount_ = 0;
};

}  // namespace vkb

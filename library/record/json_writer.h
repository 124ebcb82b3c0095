#pragma once

// The pieces of a JSON text, written into a buffer that a context keeps from
// one record to the next: no tree is built, and once the buffer has grown to
// the size of the longest record nothing is allocated and no byte is
// written twice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "record/typed_values.h"

namespace vkb {

// A growing byte buffer written through a cursor: Room(n) makes n bytes
// writable at cursor(), Advance(n) keeps what was written there.
class TextBuffer {
public:
    char* Room(size_t n) {
        if (capacity_ - size_ < n) Grow(n);
        return data_.get() + size_;
    }
    void Advance(size_t n) { size_ += n; }
    void Append(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        size_ += text.size();
    }

    // A piece of this program's own kept in a block of N bytes: copied as a
    // whole block (a fixed-size copy is a few moves, a variable one a call),
    // then as much kept as the piece is long.
    template <size_t N>
    void AppendBlock(const std::array<char, N>& block, size_t size) {
        std::memcpy(Room(N), block.data(), N);
        size_ += size;
    }

    std::string_view view() const { return {data_.get(), size_}; }
    void Clear() { size_ = 0; }
    // Empty, and its room given back when it is more than `keep` bytes: a
    // record of megabytes is not held for the files after it.
    void Trim(size_t keep) {
        size_ = 0;
        if (capacity_ > keep) {
            data_.reset();
            capacity_ = 0;
        }
    }

private:
    void Grow(size_t n);

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

class JsonWriter {
public:
    explicit JsonWriter(TextBuffer& out) : out_(out) {}

    // Text of this program's own (keys, brackets, names from its tables),
    // written as it is: it must already be valid JSON.
    JsonWriter& Literal(std::string_view text) {
        out_.Append(text);
        return *this;
    }
    template <size_t N>
    JsonWriter& Block(const std::array<char, N>& block, size_t size) {
        out_.AppendBlock(block, size);
        return *this;
    }
    // `text` as a JSON string: quoted, escaped, and with every byte sequence
    // that is not UTF-8 replaced by U+FFFD (camera files carry text in any
    // encoding), so the line stays valid JSON.
    JsonWriter& String(std::string_view text);
    JsonWriter& Integer(int64_t value);
    // The shortest decimal that reads back as `value`; null when it is not
    // finite.
    JsonWriter& Real(double value);
    // A decoded value as AppendNumber writes it.
    JsonWriter& Number(const vkb::Number& number);
    // `bytes` as a string of lowercase hexadecimal digits, two per byte,
    // followed by "00" for each byte from there up to `size`.
    JsonWriter& HexString(std::span<const uint8_t> bytes, size_t size);
    JsonWriter& HexString(std::span<const uint8_t> bytes) { return HexString(bytes, bytes.size()); }

private:
    TextBuffer& out_;
};

// The escaping of JsonWriter::String on its own: writes the body of the
// string, without the quotes, at `out`, which has room for 6 bytes per byte
// of `text` and 8 more; returns the end of what it wrote. A sequence that is not UTF-8
// becomes one U+FFFD per maximal part of a well-formed sequence it begins
// (the rule of Unicode's chapter 3, which the JSON library's replacing
// serializer follows too): "\xE2\x82" is one replacement, "\xFF\xFF" two.
char* WriteJsonEscaped(char* out, std::string_view text);

}  // namespace vkb

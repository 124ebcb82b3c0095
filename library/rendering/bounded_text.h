#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/short_copy.h"

namespace vkb {

// A zero-terminated text in fixed storage of N bytes (at most N - 1
// characters), the working texts of rendering. Every write that does not fit
// writes what fits, terminates the text at the last byte of its capacity and
// returns false ("cut"); a write that fits returns true. A cut text is never
// an error: lists stop at the first cut append, that is all.
//
// The storage is not cleared on construction: only the characters up to the
// terminator are ever written or read, so a 64 KiB text costs nothing until
// it is filled.
template <size_t N>
class BoundedText {
    static_assert(N >= 2, "a bounded text holds at least one character");

public:
    static constexpr size_t kMaxLength = N - 1;

    BoundedText() { data_[0] = '\0'; }
    // Copies would move kilobytes by accident; texts are filled in place.
    BoundedText(const BoundedText&) = delete;
    BoundedText& operator=(const BoundedText&) = delete;

    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    bool full() const { return length_ == kMaxLength; }
    std::string_view view() const { return {data_, length_}; }
    const char* c_str() const { return data_; }
    char operator[](size_t i) const { return data_[i]; }

    void Clear() { SetLength(0); }

    // Shortens the text to `length` characters (a longer length changes nothing).
    void SetLength(size_t length) {
        if (length > length_) return;
        length_ = length;
        data_[length_] = '\0';
    }
    // Cuts the last n characters (all of them when there are fewer).
    void CutBack(size_t n) { SetLength(n >= length_ ? 0 : length_ - n); }
    // Overwrites one character that is already part of the text.
    void Replace(size_t i, char c) {
        if (i < length_ && c != '\0') data_[i] = c;
    }

    // Most pieces are a few characters long (a unit, a separator, a
    // number): they are copied without a library call.
    bool Append(std::string_view s) {
        const size_t room = kMaxLength - length_;
        const bool fits = s.size() <= room;
        const size_t n = fits ? s.size() : room;
        if constexpr (N < 16) {
            // Too small a text for the word-wide moves of CopyShort.
            for (size_t i = 0; i < n; ++i) data_[length_ + i] = s[i];
        } else {
            CopyShort(data_ + length_, s.data(), n);
        }
        length_ += n;
        data_[length_] = '\0';
        return fits;
    }
    bool Append(char c) {
        if (length_ == kMaxLength) return false;
        data_[length_++] = c;
        data_[length_] = '\0';
        return true;
    }
    template <size_t M>
    bool Append(const BoundedText<M>& other) {
        return Append(other.view());
    }

    // printf "%d" (and "%lld") of a signed number.
    bool AppendDecimal(int64_t v) { return AppendNumber<10>(v, 1); }
    // printf "%u" of an unsigned number.
    bool AppendUnsigned(uint64_t v) { return AppendNumber<10>(v, 1); }
    // printf "%0<width>d": zero-filled to `width` characters, the sign
    // counted in the width.
    bool AppendPadded(int64_t v, unsigned width) { return AppendNumber<10>(v, width); }
    // printf "%0<digits>x": lower-case hexadecimal, zero-filled.
    bool AppendHex(uint64_t v, unsigned digits) { return AppendNumber<16>(v, digits); }

private:
    // The base is a constant so that decimals take to_chars' own
    // two-digits-at-a-time path.
    template <int kBase, typename Int>
    bool AppendNumber(Int v, unsigned width) {
        // Zero fill (widths of the rules are below 10) and 20 digits.
        if (width > 24) width = 24;
        bool negative = false;
        uint64_t magnitude = 0;
        if constexpr (std::is_signed_v<Int>) {
            negative = v < 0;
            magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else {
            magnitude = v;
        }
        char number[24];
        const auto r = std::to_chars(number, number + sizeof number, magnitude, kBase);
        const size_t length = static_cast<size_t>(r.ptr - number);
        const size_t used = negative + length;
        const size_t zeros = width > used ? width - used : 0;
        const size_t room = kMaxLength - length_;
        if (used + zeros > room) {
            // What fits of it (less than the whole), the text then full.
            size_t at = length_;
            auto put = [&](char c) {
                if (at < kMaxLength) data_[at++] = c;
            };
            if (negative) put('-');
            for (size_t i = 0; i < zeros; ++i) put('0');
            for (size_t i = 0; i < length; ++i) put(number[i]);
            length_ = at;
            data_[length_] = '\0';
            return false;
        }
        // Written in place, a character at a time: numbers are short.
        size_t at = length_;
        if (negative) data_[at++] = '-';
        for (size_t i = 0; i < zeros; ++i) data_[at++] = '0';
        for (size_t i = 0; i < length; ++i) data_[at++] = number[i];
        data_[at] = '\0';
        length_ = at;
        return true;
    }

    char data_[N];
    size_t length_ = 0;
};

// The working texts of rendering and their sizes, which are part of the rules
// because they limit what one piece can hold.
using ValueText = BoundedText<65536>;  // an entry's value text; strings loaded whole
using ItemText = BoundedText<64>;      // one item of an integer or byte list
using ShortText = BoundedText<32>;     // rational items, colour and component names
using PhraseText = BoundedText<256>;   // flash phrases, SubjectArea numbers

}  // namespace vkb

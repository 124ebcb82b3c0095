#pragma once

// The entries of a video's QuickTime directory, handed to the visitor one
// by one as the reader finds them. Texts are ASCII entries (kTypeAscii,
// the UTF-8 bytes and a NUL); numbers are big-endian, as the file keeps
// them, of the TIFF type that holds them.

#include <cstdint>
#include <span>
#include <string_view>

#include "exif/quicktime_tags.h"
#include "parsing/directory_walk.h"

namespace vkb {

class QuickTimeEntries {
public:
    explicit QuickTimeEntries(DirectoryVisitor& visitor) : visitor_(visitor) {}

    void Text(QuickTimeTag tag, std::string_view text) { HandText(tag, QuickTimeKey(tag), text); }
    // A text under a key of the file's own (number 0).
    void KeyedText(std::string_view key, std::string_view text) { HandText(kQtOtherKey, key, text); }
    void Long(QuickTimeTag tag, uint32_t value);
    void Short(QuickTimeTag tag, uint16_t value);
    void Real(QuickTimeTag tag, double value) { HandReal(tag, QuickTimeKey(tag), value); }
    void KeyedReal(std::string_view key, double value) { HandReal(kQtOtherKey, key, value); }
    // A whole number under a key of the file's own: a SLONG where it fits,
    // else a DOUBLE, which holds every integer a value text needs.
    void KeyedInteger(std::string_view key, int64_t value);
    // Bytes that are neither text nor a number, named by their size.
    void KeyedBytes(std::string_view key, std::span<const uint8_t> bytes);

private:
    void HandText(uint16_t tag, std::string_view key, std::string_view text);
    void HandReal(uint16_t tag, std::string_view key, double value);
    void Hand(uint16_t tag, std::string_view key, uint16_t type, uint32_t count, std::string_view value,
              std::span<const uint8_t> raw);

    DirectoryVisitor& visitor_;
};

}  // namespace vkb

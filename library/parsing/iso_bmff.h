#pragma once

// Boxes of the ISO base media file format, the wrapper of HEIF, AVIF, CR3
// and the JPEG XL container:
//
//   4 bytes  size, big-endian: of the whole box, header included;
//            1: a 64-bit size follows the type; 0: the box runs to the end
//            of its parent (the file, for a box at the top)
//   4 bytes  type, four characters ('meta', 'iloc', ...)
//   8 bytes  the 64-bit size, when the size field is 1
//  16 bytes  the user type, for a box of type 'uuid'
//
// Boxes are read one header at a time through the source's block cache,
// never a whole box unless its content is wanted. Each box is checked
// against what remains of its parent, so that no size can lead a read
// outside the box that holds it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "parsing/container_limits.h"
#include "platform/source_file.h"

namespace vkb {

// A box type as the big-endian number of its four characters.
constexpr uint32_t FourCc(const char (&name)[5]) {
    return uint32_t{static_cast<uint8_t>(name[0])} << 24 | uint32_t{static_cast<uint8_t>(name[1])} << 16 |
           uint32_t{static_cast<uint8_t>(name[2])} << 8 | uint32_t{static_cast<uint8_t>(name[3])};
}

struct Box {
    uint32_t type = 0;
    uint64_t start = 0;                  // the first byte of the header
    uint64_t content = 0;                // the first byte behind the header
    uint64_t end = 0;                    // one past the last byte; never past the parent's end
    std::array<uint8_t, 16> userType{};  // for 'uuid' boxes

    uint64_t ContentSize() const { return end - content; }
};

// What one file's walk may still read: the box headers over every level.
class BoxBudget {
public:
    // False once the file has used up its boxes.
    bool Spend() {
        if (left_ == 0) return false;
        --left_;
        return true;
    }

private:
    uint32_t left_ = limits::kMaxBoxes;
};

// The boxes that lie one after the other in [begin, end) of the source.
class BoxCursor {
public:
    BoxCursor(SourceFile& file, uint64_t begin, uint64_t end, BoxBudget& budget)
        : file_(file), position_(begin), end_(end), budget_(budget) {}
    // The content of `parent`, after `skip` bytes of its own fields.
    BoxCursor(SourceFile& file, const Box& parent, uint64_t skip, BoxBudget& budget)
        : BoxCursor(file, parent.content + std::min(skip, parent.ContentSize()), parent.end, budget) {}

    // The next box, or nothing at the end of the range, at a header that is
    // cut short or claims a size its parent cannot hold, or once the budget
    // is spent. A box of size 0 runs to the end of the range.
    std::optional<Box> Next();

    // The first box of `type` from here on.
    std::optional<Box> Find(uint32_t type);

private:
    SourceFile& file_;
    uint64_t position_;
    uint64_t end_;
    BoxBudget& budget_;
};

// The content of `box` from `skip` bytes in, when it holds at most `limit`
// bytes there (and the file delivers them all); nothing otherwise.
std::optional<std::vector<uint8_t>> ReadBoxContent(SourceFile& file, const Box& box, uint64_t skip,
                                                   size_t limit);

}  // namespace vkb

#include "parsing/iso_bmff.h"

#include <algorithm>
#include <span>

#include "platform/bounded_reader.h"

namespace vkb {

std::optional<Box> BoxCursor::Next() {
    if (position_ >= end_ || !budget_.Spend()) return std::nullopt;
    const uint64_t room = end_ - position_;

    // 4 bytes size, 4 bytes type; then perhaps 8 bytes size, 16 bytes user type.
    // A header in the file's head is read where it lies, without a copy: a
    // HEIF's item boxes are many and small, and each costs a header.
    std::array<uint8_t, 32> header{};
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(header.size(), room));
    std::span<const uint8_t> bytes;
    if (const uint8_t* inHead = file_.HeadAt(position_, wanted)) {
        bytes = {inHead, wanted};
    } else {
        bytes =
            std::span<const uint8_t>(header).first(file_.ReadAt(position_, std::span(header).first(wanted)));
    }
    BoundedReader fields(bytes, Endian::kBig);
    const auto size32 = fields.ReadU32();
    const auto type = fields.ReadU32();
    if (!size32 || !type) return std::nullopt;

    uint64_t size = *size32;
    if (size == 1) {
        const auto large = fields.ReadFixed<8>();
        if (!large) return std::nullopt;
        size = Decode<uint64_t>(*large, Endian::kBig);
    } else if (size == 0) {
        size = room;
    }
    Box box;
    box.type = *type;
    box.start = position_;
    if (box.type == FourCc("uuid")) {
        const auto user = fields.ReadFixed<16>();
        if (!user) return std::nullopt;
        std::copy(user->begin(), user->end(), box.userType.begin());
    }
    const uint64_t headerSize = fields.position();
    // A box smaller than its own header, or larger than what its parent
    // still holds, is broken: nothing behind it can be trusted either.
    if (size < headerSize || size > room) return std::nullopt;
    box.content = position_ + headerSize;
    box.end = position_ + size;
    position_ = box.end;
    return box;
}

// Boxes passed over are gone for this cursor: an earlier one needs a new cursor.
std::optional<Box> BoxCursor::Find(uint32_t type) {
    while (const auto box = Next())
        if (box->type == type) return box;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadBoxContent(SourceFile& file, const Box& box, uint64_t skip,
                                                   size_t limit) {
    // The order matters: skip 6 on 4 bytes of content would wrap the subtraction.
    if (skip > box.ContentSize() || box.ContentSize() - skip > limit) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(box.ContentSize() - skip));
    if (file.ReadAt(box.content + skip, bytes) != bytes.size()) return std::nullopt;
    return bytes;
}

}  // namespace vkb

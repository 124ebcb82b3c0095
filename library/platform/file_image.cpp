/*
 * Checks a requested range once in Read, so that both kinds of image only have to deliver bytes.
 */
#include "platform/file_image.h"

#include <cstring>

namespace vkb {

std::optional<std::vector<uint8_t>> FileImage::Read(uint64_t offset, uint64_t count, uint64_t limit) {
    const uint64_t size = Size();
    // Testing the offset first keeps the subtraction from wrapping: of 100 bytes, offset 90 allows
    // 10 but not 11.
    if (count > limit || offset > size || count > size - offset) return std::nullopt;
    std::vector<uint8_t> out(static_cast<size_t>(count));
    if (!ReadRange(offset, out)) return std::nullopt;
    return out;
}

bool MemoryImage::ReadRange(uint64_t offset, std::span<uint8_t> out) {
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
}

bool OpenedImage::ReadRange(uint64_t offset, std::span<uint8_t> out) {
    return file_.ReadAt(offset, out) == out.size() && !file_.Failed();
}

}  // namespace vkb

#include <cstring>
#include <utility>

#include "exif/value_array.h"
#include "rendering/lists.h"
#include "rendering/render_bytes.h"

namespace vkb {

namespace {

uint32_t Little32(const ValueArray& bytes, uint64_t at) {
    return bytes.Bytes32(at, Endian::kLittle);
}

int16_t Little16(const ValueArray& bytes, uint64_t at) {
    return static_cast<int16_t>(bytes.Bytes16(at, Endian::kLittle));
}

}  // namespace

void RenderColumnTable(uint16_t type, const ValueArray& bytes, uint32_t count, ValueText& out) {
    out.Clear();
    const int16_t columns = Little16(bytes, 0);
    const int16_t rows = Little16(bytes, 2);
    out.AppendDecimal(columns);
    out.Append(", ");
    out.AppendDecimal(rows);
    out.Append("; ");

    // Names follow the head, each ended by a zero byte, until `columns`
    // names are taken or the data ends. Past the bytes read every byte is
    // zero, so each further name is empty and one byte long: the loop costs
    // at most 32767 steps beyond the bytes read.
    const auto stored = bytes.StoredBytes();
    const auto* data = reinterpret_cast<const char*>(stored.data());
    uint64_t position = 4;
    for (int32_t taken = 0; taken < columns && position < count; ++taken) {
        uint64_t end = position;
        if (position < stored.size()) {
            const size_t left = stored.size() - static_cast<size_t>(position);
            const void* nul = std::memchr(data + position, '\0', left);
            end = nul ? static_cast<uint64_t>(static_cast<const char*>(nul) - data) : stored.size();
            out.Append(std::string_view(data + position, static_cast<size_t>(end - position)));
        }
        out.Append(", ");
        position = end + 1;
    }
    // The names end with "; " instead of ", ".
    if (out.size() >= 2) out.Replace(out.size() - 2, ';');

    // The rest is whole pairs of words. A zero denominator reads as 1, as it
    // does for every other rational of the library.
    const uint64_t left = position < count ? count - position : 0;
    const uint64_t pairs = left / 4 / 2;
    FormatRationalList(out, pairs, type, [&](uint64_t i) {
        const uint64_t at = position + 8 * i;
        const uint32_t denominator = Little32(bytes, at + 4);
        return std::pair<uint32_t, uint32_t>{Little32(bytes, at), denominator == 0 ? 1 : denominator};
    });
}

}  // namespace vkb

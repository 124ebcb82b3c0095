/*
 * Walks a block of Photoshop image resources front to back through a bounded reader and returns
 * the data of the first one with the wanted id; a short field or a foreign mark ends the walk with
 * nothing.
 */
#include "parsing/photoshop_resources.h"

#include <cstring>

#include "parsing/metadata_limits.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint8_t kResourceMark[4] = {'8', 'B', 'I', 'M'};

}  // namespace

std::optional<std::span<const uint8_t>> FindImageResource(std::span<const uint8_t> resources, uint16_t id) {
    BoundedReader reader(resources, Endian::kBig);
    for (uint32_t n = 0; n < limits::kMaxImageResources; ++n) {
        const auto mark = reader.ReadFixed<4>();
        if (!mark || std::memcmp(mark->data(), kResourceMark, sizeof kResourceMark) != 0) return std::nullopt;
        const auto resourceId = reader.ReadU16();
        const auto nameLength = reader.ReadFixed<1>();
        if (!resourceId || !nameLength) return std::nullopt;
        // The length byte counts towards the padding: an empty name is followed by one pad byte, a
        // name of 3 by none, since 1 + 3 is even.
        const size_t name = (*nameLength)[0];
        // The length byte and the characters, padded to an even count.
        if (!reader.Read(name + ((name + 1) & 1))) return std::nullopt;
        const auto size = reader.ReadU32();
        if (!size) return std::nullopt;
        const auto data = reader.Read(*size);
        if (!data) return std::nullopt;
        // Tested before the pad byte is read, so a match at the very end does not need one.
        if (*resourceId == id) return *data;
        // The last resource's pad byte may be missing.
        if ((*size & 1) && !reader.Read(1)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vkb

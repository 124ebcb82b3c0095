#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vkb {

// Copies n bytes that do not overlap. Most runs the library copies for each
// entry (names, short values, the digits of a number) are a few bytes long,
// and a library call costs more than copying them: runs up to 16 bytes are
// copied here with two fixed-size moves that may overlap, longer ones by
// memcpy.
inline void CopyShort(void* to, const void* from, size_t n) {
    auto* d = static_cast<uint8_t*>(to);
    const auto* s = static_cast<const uint8_t*>(from);
    // A length the compiler knows (a literal's) is copied by memcpy, which
    // it then makes a few moves.
    if (__builtin_constant_p(n)) {
        std::memcpy(d, s, n);
        return;
    }
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(d, s, n);
            return;
        }
        uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + n - 8, 8);
        std::memcpy(d, &head, 8);
        std::memcpy(d + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        std::memcpy(d, &head, 4);
        std::memcpy(d + n - 4, &tail, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

}  // namespace vkb

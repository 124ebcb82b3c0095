#pragma once

// The container targets share this: the fuzzer's bytes, behind the fixed
// signature of a container family so that every mutation lands in its boxes
// or chunks, are opened through the C interface and everything the library
// then holds is read back (open_support.h). No module is loaded: what the
// walk finds in a container is rendered by the same code as any Exif block,
// which open_fuzz fuzzes, and the texts of entries claiming values past the
// end of a mutated payload would take nearly all the time. Every kind of
// metadata is read, so that the blocks each container keeps beside its
// Exif (XMP, IPTC, ICC) are looked for in the same boxes and chunks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "open_support.h"
#include "vkbcore.h"

namespace container_fuzz {

inline void Open(std::span<const uint8_t> signature, const uint8_t* data, size_t size) {
    std::string bytes(signature.begin(), signature.end());
    bytes.append(reinterpret_cast<const char*>(data), size);
    vkb_fuzz::OpenAndReadBack(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false,
                              VKB_OPEN_ALL_METADATA);
}

}  // namespace container_fuzz

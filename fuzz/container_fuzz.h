#pragma once

// The container targets share this: the fuzzer's bytes, behind the fixed
// signature of a container family so that every mutation lands in its boxes
// or chunks, are opened through the C interface with a module loaded (when
// found), and everything the library then holds is read back: every entry
// in raw and text mode and the thumbnail, each output byte touched so that
// uninitialised bytes show.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vkbcore.h"

namespace container_fuzz {

inline volatile uint8_t sink;

inline void Touch(const void* bytes, size_t n) {
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= static_cast<const uint8_t*>(bytes)[i];
    sink = x;
}

inline void Initialize() {
    const InitializeRequest request{u"vkb4enu.dll"};
    vkbInitialize(&request);  // without a module the raw paths are still fuzzed
}

inline void Open(std::span<const uint8_t> signature, const uint8_t* data, size_t size) {
    // The library opens files by path: serve the bytes from an anonymous file.
    static const int fd = memfd_create("container_fuzz", 0);
    if (fd < 0) return;
    if (ftruncate(fd, 0) != 0) return;
    if (pwrite(fd, signature.data(), signature.size(), 0) != static_cast<ssize_t>(signature.size())) return;
    if (pwrite(fd, data, size, static_cast<off_t>(signature.size())) != static_cast<ssize_t>(size)) return;
    static const std::u16string path = [] {
        const std::string p = "/proc/self/fd/" + std::to_string(fd);
        return std::u16string(p.begin(), p.end());
    }();

    const int32_t count = vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, const_cast<char16_t*>(path.c_str()));
    if (count > 0) {
        static std::vector<char> name(512), value(65536);
        static std::vector<uint8_t> raw(VKB_RAW_VALUE_OFFSET + 65536);
        EnumerationRequest limits{512, 65536, 65536};
        if (vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != count) __builtin_trap();
        for (int32_t i = 0; i < count; ++i) {
            EntryRequest request{0, 0, 0, name.data(), value.data()};
            const int32_t r = vkbBegin(VKB_CMD_NEXT_ENTRY, &request);
            if (r == 0 || r == VKB_LAST_ENTRY) {
                Touch(name.data(), std::char_traits<char>::length(name.data()));
                Touch(value.data(), std::char_traits<char>::length(value.data()));
            }
        }
        vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits);
        for (int32_t i = 0; i < count; ++i) {
            if (vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, raw.data()) < 0) __builtin_trap();
            Touch(raw.data(), 4);
        }
    }
    ThumbnailRequest thumbnail{0, 0, nullptr};
    if (vkbBegin(VKB_CMD_GET_THUMBNAIL, &thumbnail) == 0 && thumbnail.size > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(thumbnail.size));
        thumbnail.buffer = bytes.data();
        if (vkbBegin(VKB_CMD_GET_THUMBNAIL, &thumbnail) != 0) __builtin_trap();
        Touch(bytes.data(), bytes.size());
    }
    vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr);
}

}  // namespace container_fuzz

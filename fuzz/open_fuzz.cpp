// Opens any bytes as a photograph through the C interface, with a language
// module loaded when one is found, and reads back everything the library
// holds: every entry in text and raw mode, in both directions, and the
// thumbnail. Every output byte is touched so that uninitialised bytes show.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vkbcore.h"

namespace {

volatile uint8_t sink;

void Touch(const uint8_t* bytes, size_t n) {
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= bytes[i];
    sink = x;
}

void ReadEntries(int32_t count, uint32_t direction) {
    static std::vector<char> name(512), value(65536);
    static std::vector<uint8_t> raw(VKB_RAW_VALUE_OFFSET + 65536);
    EnumerationRequest limits{512, 65536, 65536};
    if (vkbBegin(VKB_CMD_BEGIN_ENUMERATION | direction, &limits) != count) __builtin_trap();
    for (int32_t i = 0; i < count; ++i) {
        EntryRequest request{0, 0, 0, name.data(), value.data()};
        const int32_t r = vkbBegin(VKB_CMD_NEXT_ENTRY, &request);
        if (r == 0 || r == VKB_LAST_ENTRY) {
            Touch(reinterpret_cast<const uint8_t*>(name.data()), std::char_traits<char>::length(name.data()));
            Touch(reinterpret_cast<const uint8_t*>(value.data()), std::char_traits<char>::length(value.data()));
        }
    }
    vkbBegin(VKB_CMD_BEGIN_ENUMERATION | direction, &limits);
    for (int32_t i = 0; i < count; ++i) {
        if (vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, raw.data()) < 0) __builtin_trap();
        Touch(raw.data(), 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const InitializeRequest request{u"vkb4enu.dll"};
    vkbInitialize(&request);  // without a module the raw paths are still fuzzed
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library opens files by path: serve the bytes from an anonymous file.
    static const int fd = memfd_create("open_fuzz", 0);
    if (fd < 0) return 0;
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    static const std::u16string path = [] {
        const std::string p = "/proc/self/fd/" + std::to_string(fd);
        return std::u16string(p.begin(), p.end());
    }();

    const int32_t count = vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL | VKB_NO_UNITS,
                                   const_cast<char16_t*>(path.c_str()));
    if (count > 0) {
        ReadEntries(count, 0);
        ReadEntries(count, VKB_BACKWARD);
    }
    ThumbnailRequest thumbnail{0, 0, nullptr};
    if (vkbBegin(VKB_CMD_GET_THUMBNAIL, &thumbnail) == 0 && thumbnail.size > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(thumbnail.size));
        thumbnail.buffer = bytes.data();
        if (vkbBegin(VKB_CMD_GET_THUMBNAIL, &thumbnail) != 0) __builtin_trap();
        Touch(bytes.data(), bytes.size());
    }
    vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr);
    return 0;
}

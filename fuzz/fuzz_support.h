// Helpers of every fuzz target.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The targets' own loops over output bytes tell the fuzzer nothing about the
// library: they are left out of coverage tracing, which would otherwise cost
// more than the library's work on a long value text. Not inlined, or the
// tracing of the caller would take them in again.
#if defined(__clang__)
#define VKB_FUZZ_UNTRACED __attribute__((no_sanitize("coverage"), noinline))
#else
#define VKB_FUZZ_UNTRACED
#endif

namespace vkb_fuzz {

// Where Touch leaves what it read, so that the reads are not optimised away.
inline volatile uint8_t touchSink;

// Reads every byte, so that a read outside what the library wrote, or of
// memory it left uninitialised, shows under the sanitizers. Eight bytes at a
// time: a value text can be 64 KiB long, and each load is checked.
VKB_FUZZ_UNTRACED inline void Touch(const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint64_t x = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        x ^= word;
    }
    for (; i < n; ++i) x ^= p[i];
    touchSink = static_cast<uint8_t>(x ^ (x >> 32));
}

// Touches a NUL-terminated text, its terminator included.
VKB_FUZZ_UNTRACED inline void TouchText(const char* text) {
    Touch(text, std::strlen(text) + 1);
}

// The library opens files by path: each input is served from one anonymous
// file, rewritten in place, so that no input costs a file of its own. The
// path as a NUL-terminated UTF-16 text, or null when the file failed.
inline const char16_t* ServeAsFile(std::string_view bytes) {
    static const int fd = memfd_create("vkb_fuzz_input", 0);
    static const std::u16string path = [] {
        const std::string p = "/proc/self/fd/" + std::to_string(fd);
        return std::u16string(p.begin(), p.end());
    }();
    if (fd < 0 || ftruncate(fd, 0) != 0) return nullptr;
    if (!bytes.empty() && pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return nullptr;
    return path.c_str();
}

// Takes an input apart front to back. Past its end every number reads as 0
// and every byte string as empty, so that any input is a complete one.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), left_(size) {}

    bool empty() const { return left_ == 0; }
    uint8_t Byte() { return left_ > 0 ? (--left_, *data_++) : 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    uint32_t U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }
    // Up to n bytes, fewer at the end of the input.
    std::string_view Bytes(size_t n) {
        const size_t taken = n < left_ ? n : left_;
        const std::string_view bytes(reinterpret_cast<const char*>(data_), taken);
        data_ += taken;
        left_ -= taken;
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t left_;
};

}  // namespace vkb_fuzz

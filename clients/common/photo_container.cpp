/*
 * Reads at most 16 bytes from the start of a file and compares them with fixed signatures; the
 * file's name plays no part.
 */
#include "common/photo_container.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace vkbclient {

namespace {

// The length is explicit because a signature may contain NUL bytes, and the size test keeps a
// short file's zero fill from matching.
bool Holds(const uint8_t* bytes, size_t size, size_t at, const char* text, size_t length) {
    return size >= at + length && std::memcmp(bytes + at, text, length) == 0;
}

}  // namespace

std::string ContainerName(const std::string& path) {
    // The signature, and for ISO base media the file-type box's major brand.
    std::array<uint8_t, 16> head{};
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; pread then fails on it and
    // the name stays empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    if (got <= 0) return {};
    const uint8_t* b = head.data();
    const size_t n = static_cast<size_t>(got);
    if (Holds(b, n, 0, "\x89PNG\r\n\x1a\n", 8)) return "PNG";
    if (Holds(b, n, 0, "RIFF", 4) && Holds(b, n, 8, "WEBP", 4)) return "WebP";
    if (Holds(b, n, 0, "\0\0\0\x0cJXL \r\n\x87\n", 12) || Holds(b, n, 0, "\xff\x0a", 2)) return "JPEG XL";
    // Bytes 0 to 3 hold the box size, which may vary. Three letters of the brand cover both "avif"
    // and "avis".
    if (Holds(b, n, 4, "ftyp", 4)) {
        if (Holds(b, n, 8, "crx ", 4)) return "CR3";
        if (Holds(b, n, 8, "avi", 3)) return "AVIF";
        return "HEIF";
    }
    return {};
}

}  // namespace vkbclient

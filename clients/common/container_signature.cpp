#include "common/container_signature.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace vkbclient {

namespace {

struct Signature {
    std::string_view container;
    std::string_view bytes;  // what the file begins with
};

// JPEG: start of image and the first byte of the next marker. TIFF: the
// byte order mark and 42 in that order ("II*\0", "MM\0*").
constexpr Signature kSignatures[] = {
    {"jpeg", std::string_view("\xFF\xD8\xFF", 3)},
    {"tiff", std::string_view("II*\0", 4)},
    {"tiff", std::string_view("MM\0*", 4)},
};

}  // namespace

std::string_view ContainerOfSignature(std::span<const unsigned char> head) {
    for (const Signature& signature : kSignatures) {
        const std::string_view bytes = signature.bytes;
        if (head.size() >= bytes.size() &&
            std::equal(bytes.begin(), bytes.end(), head.begin(),
                       [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }))
            return signature.container;
    }
    return "unknown";
}

std::string_view ContainerOfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    unsigned char head[kSignatureBytes];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (got < 0) return {};
    return ContainerOfSignature({head, static_cast<size_t>(got)});
}

}  // namespace vkbclient

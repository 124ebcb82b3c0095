#include "interface/ccrc32.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/crc32_bzip2.h"
#include "platform/text_encoding.h"

namespace vkb {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

constexpr size_t kBlockSize = 256 * 1024;

}  // namespace

void CCRC32::BuildCrcTable() {
    for (uint32_t i = 0; i < 256; ++i) CrcTable[i] = Crc32TableEntry(i);
}

uint32_t CCRC32::ComputeFileCrc(const char16_t* path) {
    if (path == nullptr) return 0;
    const Descriptor file{::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return 0;
    BuildCrcTable();

    const auto block = std::make_unique<uint8_t[]>(kBlockSize);
    uint32_t crc = 0xFFFFFFFFu;
    for (;;) {
        const ssize_t got = ::read(file.fd, block.get(), kBlockSize);
        if (got < 0 && errno == EINTR) continue;
        // A read error (a folder among them) gives no checksum at all rather
        // than the checksum of part of the file.
        if (got < 0) return 0;
        if (got == 0) break;
        crc = Crc32Update(CrcTable, crc, {block.get(), static_cast<size_t>(got)});
    }
    return ~crc;
}

}  // namespace vkb

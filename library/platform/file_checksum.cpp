#include "platform/file_checksum.h"

#include <memory>

#include "platform/crc32_bzip2.h"
#include "platform/file_system.h"

namespace vkb {

namespace {

constexpr size_t kBlockSize = 256 * 1024;

}  // namespace

uint32_t FileChecksum(const std::string& path) {
    InputFile file;
    if (!file.Open(path)) return 0;
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
    uint32_t crc = 0xFFFFFFFFu;
    for (;;) {
        const auto got = file.Read({block.get(), kBlockSize});
        // A read error gives no checksum at all rather than the checksum of
        // part of the file.
        if (!got) return 0;
        if (*got == 0) break;
        crc = Crc32Update(kCrc32Table, crc, {block.get(), *got});
    }
    return ~crc;
}

}  // namespace vkb

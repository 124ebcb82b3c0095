/*
 * Reads a file into a buffer sized from the opened file, refusing one over the limit before any
 * memory is allocated.
 */
#include "platform/whole_file.h"

#include "platform/source_file.h"

namespace vkb {

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxSize) {
    SourceFile file;
    if (!file.Open(path) || file.Size() > maxSize) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()));
    if (file.ReadAt(0, bytes) != bytes.size() || file.Failed()) return std::nullopt;
    return bytes;
}

}  // namespace vkb

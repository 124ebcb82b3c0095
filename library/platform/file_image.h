#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/source_file.h"

namespace vkb {

// Random access to the bytes of a file, opened or in memory, for readers
// that look at a few places of a possibly large file.
class FileImage {
public:
    virtual ~FileImage() = default;
    virtual uint64_t Size() const = 0;
    // Exactly `count` bytes at `offset`, or nothing when they do not all lie
    // within the file or `count` exceeds `limit`.
    std::optional<std::vector<uint8_t>> Read(uint64_t offset, uint64_t count, uint64_t limit = 1 << 20);

protected:
    // Fills `out` from `offset`; the range is known to lie within Size().
    virtual bool ReadRange(uint64_t offset, std::span<uint8_t> out) = 0;
};

class MemoryImage : public FileImage {
public:
    explicit MemoryImage(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }

protected:
    bool ReadRange(uint64_t offset, std::span<uint8_t> out) override;

private:
    std::span<const uint8_t> bytes_;
};

class OpenedImage : public FileImage {
public:
    explicit OpenedImage(SourceFile& file) : file_(file) {}
    uint64_t Size() const override { return file_.Size(); }

protected:
    bool ReadRange(uint64_t offset, std::span<uint8_t> out) override;

private:
    SourceFile& file_;
};

}  // namespace vkb

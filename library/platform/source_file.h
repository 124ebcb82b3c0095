#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vkb {

// A file opened for reading, read at absolute positions. Open reads the
// file's first 64 KiB, its head, in one system call: the metadata of nearly
// every photo lie there (a JPEG's Exif segment is at most 64 KiB, a TIFF's
// first directory is mostly near its start). Reads past the head are served
// from a few 16 KiB blocks, so that a directory walk's many small reads cost
// a handful of system calls. A read delivers exactly what the file holds
// there, and reports how many bytes that was. Bytes past the end of the file
// are never delivered.
//
// Memory: the head is kept from one file to the next; the blocks are freed
// when the file is closed, so an idle SourceFile holds 64 KiB and a busy one
// 112 KiB at most.
class SourceFile {
public:
    static constexpr size_t kHeadSize = 64 * 1024;
    static constexpr size_t kBlockSize = 16 * 1024;
    static_assert(kHeadSize % kBlockSize == 0, "blocks start where the head ends");

    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Opens `path` (UTF-8) for reading and reads its head. False when it
    // cannot be opened or is not a regular file. A SourceFile may be opened
    // again after Close; its head's room is kept for the next file.
    bool Open(const std::string& path);
    // Closes the file and serves `bytes` instead, until Close: the reads of
    // a structure that a container holds compressed or in pieces, rebuilt in
    // memory, behave as if it were a file of those bytes.
    void OpenBytes(std::vector<uint8_t> bytes);
    // Serves the caller's `bytes` as a file, without a copy, until Close:
    // they must stay as they are until then.
    void OpenView(std::span<const uint8_t> bytes);
    void Close();

    // Why the last Open failed, when the system said: its error number for a
    // file that cannot be opened or is a folder; 0 otherwise (a FIFO or a
    // device is refused without one).
    int OpenError() const { return openError_; }

    uint64_t Size() const { return size_; }

    // Serves the file as if it ended at `end` (or where it ends, if sooner)
    // until Close, the next Open or the next SetEnd: a structure that a
    // container holds in a chunk or box is read within it, and whatever its
    // offsets say, the bytes after it are never delivered. SetEnd(UINT64_MAX)
    // serves the whole file again.
    void SetEnd(uint64_t end);

    // Reads up to out.size() bytes at `position` into `out`; returns how many
    // bytes were delivered. Fewer than asked means the end of the file (or an
    // I/O error, which also sets Failed(): a file that holds less than it
    // did when it was opened is one, whatever was delivered).
    size_t ReadAt(uint64_t position, std::span<uint8_t> out) {
        // The walk's reads are small and close together, and most lie in
        // the head: those are served here, without a call.
        if (const uint8_t* inHead = HeadAt(position, out.size())) {
            if (!out.empty()) std::memcpy(out.data(), inHead, out.size());
            return out.size();
        }
        return ReadPastHead(position, out);
    }

    // The `n` bytes at `position` where they lie in the head, or null when
    // the head does not hold them all: a reader that only looks at bytes
    // (a directory's entries) need not copy them. Valid until the next Open.
    const uint8_t* HeadAt(uint64_t position, size_t n) const {
        if (position < headLength_ && n <= headLength_ - position) return head_.get() + position;
        return nullptr;
    }

    // An I/O error happened on some read since Open.
    bool Failed() const { return failed_; }

    // The system's reads since the last Open, and the bytes they delivered:
    // what a file cost, for the benches that hold the readers to reading
    // only what they need (bench/video_reads.cpp).
    struct ReadCounts {
        uint64_t calls = 0;
        uint64_t bytes = 0;
    };
    const ReadCounts& Reads() const { return reads_; }

private:
    struct Block {
        uint64_t index = UINT64_MAX;  // block number, position / kBlockSize
        size_t length = 0;            // bytes the file holds in this block
        uint64_t lastUse = 0;
        std::unique_ptr<uint8_t[]> bytes;
    };

    // Lets tests change the file between the reads of an Open.
    friend struct SourceFileTestAccess;

    bool ReadHead();
    size_t ReadPastHead(uint64_t position, std::span<uint8_t> out);
    const Block* Fetch(uint64_t blockIndex);
    size_t ReadDirect(uint64_t position, std::span<uint8_t> out);

    int fd_ = -1;
    uint64_t size_ = 0;      // the size served: the file's, or less after SetEnd
    uint64_t fileSize_ = 0;  // the file's size when it was opened
    bool failed_ = false;
    std::unique_ptr<uint8_t[]> head_;
    size_t headLength_ = 0;  // bytes of the head that are served (at most size_)
    size_t headRead_ = 0;    // bytes the file held in its head
    uint64_t useClock_ = 0;
    std::array<Block, 3> blocks_{};
    std::vector<uint8_t> memory_;  // the bytes served after OpenBytes
    // The bytes served in memory: memory_'s, or the caller's after OpenView.
    std::span<const uint8_t> served_;
    bool inMemory_ = false;
    int openError_ = 0;
    ReadCounts reads_;
    const Block* last_ = nullptr;  // the block that served the last read past the head
    // Called once the head is read, before the file's size is asked for: a
    // test shrinks the file there. Empty but in tests; Open alone looks.
    std::function<void()> afterHead_;
};

}  // namespace vkb

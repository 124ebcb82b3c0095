#include "platform/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vkb {

SourceFile::~SourceFile() { Close(); }

bool SourceFile::Open(const std::string& path) {
    Close();
    // Non-blocking, so that a FIFO named as a photo cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    fd_ = fd;
    failed_ = false;
    size_ = UINT64_MAX;  // until known: the first block tells it for most photos
    const Block* first = FetchFirst();
    if (failed_) {  // a folder, a FIFO or an unreadable file
        Close();
        return false;
    }
    if (first->length < kBlockSize) {
        size_ = first->length;
        return true;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

void SourceFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    last_ = nullptr;
    for (Block& b : blocks_) {
        b.index = UINT64_MAX;
        b.length = 0;
        b.lastUse = 0;
    }
}

size_t SourceFile::ReadDirect(uint64_t position, std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                              static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failed_ = true;
            break;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

const SourceFile::Block* SourceFile::FetchFirst() {
    // One read for the first block: a regular file delivers less than asked
    // only at its end, so a short read is the whole file and needs no second
    // read to find that out (what does not deliver at once, a FIFO or a
    // folder, fails instead). Most photos' metadata lie in this block.
    Block* first = &blocks_[0];
    if (!first->bytes) first->bytes = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
    first->index = 0;
    first->lastUse = ++useClock_;
    first->length = 0;
    for (;;) {
        const ssize_t got = ::pread(fd_, first->bytes.get(), kBlockSize, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed_ = true;
        if (got > 0) first->length = static_cast<size_t>(got);
        break;
    }
    last_ = first;
    return first;
}

const SourceFile::Block* SourceFile::Fetch(uint64_t blockIndex) {
    Block* victim = &blocks_[0];
    for (Block& b : blocks_) {
        if (b.index == blockIndex) {
            b.lastUse = ++useClock_;
            last_ = &b;
            return &b;
        }
        if (b.lastUse < victim->lastUse) victim = &b;
    }
    if (!victim->bytes) victim->bytes = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
    victim->index = blockIndex;
    victim->lastUse = ++useClock_;
    victim->length = ReadDirect(blockIndex * kBlockSize, {victim->bytes.get(), kBlockSize});
    last_ = victim;
    return victim;
}

size_t SourceFile::ReadAt(uint64_t position, std::span<uint8_t> out) {
    // The walk's reads are small and close together: serve a read that lies
    // in the block used last without looking further.
    if (last_ != nullptr && position / kBlockSize == last_->index) {
        const size_t inBlock = static_cast<size_t>(position % kBlockSize);
        if (inBlock + out.size() <= last_->length) {
            std::memcpy(out.data(), last_->bytes.get() + inBlock, out.size());
            return out.size();
        }
    }
    if (fd_ < 0 || out.empty() || position >= size_) return 0;
    // Never ask for more than the file held when it was opened.
    const uint64_t available = size_ - position;
    if (out.size() > available) out = out.first(static_cast<size_t>(available));
    if (out.size() > 2 * kBlockSize) return ReadDirect(position, out);

    size_t done = 0;
    while (done < out.size()) {
        const uint64_t at = position + done;
        const Block* block = Fetch(at / kBlockSize);
        const size_t inBlock = static_cast<size_t>(at % kBlockSize);
        if (inBlock >= block->length) break;  // the file is shorter than it was
        const size_t n = std::min(out.size() - done, block->length - inBlock);
        std::memcpy(out.data() + done, block->bytes.get() + inBlock, n);
        done += n;
    }
    return done;
}

}  // namespace vkb

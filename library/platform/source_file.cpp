#include "platform/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vkb {

SourceFile::~SourceFile() {
    Close();
}

bool SourceFile::Open(const std::string& path) {
    Close();
    openError_ = 0;
    // Non-blocking, so that a FIFO named as a photo cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        openError_ = errno;
        return false;
    }
    fd_ = fd;
    failed_ = false;
    reads_ = ReadCounts{};
    if (!ReadHead()) {  // a folder, a FIFO or an unreadable file
        if (errno == EISDIR) openError_ = EISDIR;
        Close();
        return false;
    }
    if (afterHead_) afterHead_();
    if (headRead_ < kHeadSize) {
        size_ = fileSize_ = headLength_;
        return true;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    size_ = fileSize_ = static_cast<uint64_t>(st.st_size);
    if (size_ < headRead_) {
        // The file shrank after its head was read: the head no longer is
        // what the file holds. Reads stay within the head, and the Open
        // fails as an I/O error rather than walk bytes that are gone.
        failed_ = true;
        size_ = fileSize_ = headRead_;
    }
    return true;
}

void SourceFile::SetEnd(uint64_t end) {
    size_ = std::min(fileSize_, end);
    headLength_ = static_cast<size_t>(std::min<uint64_t>(headRead_, size_));
    // The last block may hold bytes past the new end.
    last_ = nullptr;
}

void SourceFile::OpenBytes(std::vector<uint8_t> bytes) {
    Close();
    memory_ = std::move(bytes);
    served_ = memory_;
    inMemory_ = true;
    size_ = fileSize_ = memory_.size();
}

void SourceFile::OpenView(std::span<const uint8_t> bytes) {
    Close();
    openError_ = 0;
    failed_ = false;
    served_ = bytes;
    inMemory_ = true;
    size_ = fileSize_ = bytes.size();
}

void SourceFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = fileSize_ = 0;
    inMemory_ = false;
    memory_.clear();
    served_ = {};
    headLength_ = headRead_ = 0;
    last_ = nullptr;
    for (Block& b : blocks_) b = Block{};
}

bool SourceFile::ReadHead() {
    // One read: a regular file delivers less than asked only at its end, so
    // a short read is the whole file and needs no second read to find that
    // out (what does not deliver at once, a FIFO or a folder, fails instead).
    if (!head_) head_ = std::make_unique_for_overwrite<uint8_t[]>(kHeadSize);
    for (;;) {
        const ssize_t got = ::pread(fd_, head_.get(), kHeadSize, 0);
        ++reads_.calls;
        if (got >= 0) {
            reads_.bytes += static_cast<uint64_t>(got);
            headLength_ = headRead_ = static_cast<size_t>(got);
            return true;
        }
        if (errno != EINTR) {
            failed_ = true;
            return false;
        }
    }
}

size_t SourceFile::ReadDirect(uint64_t position, std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(position + done));
        ++reads_.calls;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failed_ = true;
            break;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
        reads_.bytes += static_cast<uint64_t>(got);
    }
    return done;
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
    const uint64_t start = blockIndex * kBlockSize;
    // The last block of a file is asked for only as far as the file goes: a
    // read past its end would take a second call to learn of the end (a
    // video's 'moov', a HEIF's Exif after its tiles, lie there).
    const size_t wanted = start < fileSize_
                              ? static_cast<size_t>(std::min<uint64_t>(kBlockSize, fileSize_ - start))
                              : kBlockSize;
    victim->length = ReadDirect(start, {victim->bytes.get(), wanted});
    // Less than the file held when it was opened: it shrank under us.
    if (start >= fileSize_ || victim->length < std::min<uint64_t>(kBlockSize, fileSize_ - start))
        failed_ = true;
    last_ = victim;
    return victim;
}

size_t SourceFile::ReadPastHead(uint64_t position, std::span<uint8_t> out) {
    if (last_ != nullptr && position / kBlockSize == last_->index) {
        const size_t inBlock = static_cast<size_t>(position % kBlockSize);
        if (inBlock + out.size() <= last_->length && position < size_ && out.size() <= size_ - position) {
            if (!out.empty()) std::memcpy(out.data(), last_->bytes.get() + inBlock, out.size());
            return out.size();
        }
    }
    if (inMemory_) {
        if (out.empty() || position >= size_) return 0;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - position));
        std::memcpy(out.data(), served_.data() + position, n);
        return n;
    }
    if (fd_ < 0 || out.empty() || position >= size_) return 0;
    // Never ask for more than the file held when it was opened.
    const uint64_t available = size_ - position;
    if (out.size() > available) out = out.first(static_cast<size_t>(available));

    // Every length below comes from `out`, cut to what the file held, and
    // from what the reads delivered: none is worked out from the sizes
    // alone, which a file that changed under us no longer keeps in step.
    size_t done = 0;
    // The part that lies in the head (a file shorter than the head ends
    // there: its size is the head's length).
    if (position < headLength_) {
        done = std::min(out.size(), headLength_ - static_cast<size_t>(position));
        std::memcpy(out.data(), head_.get() + position, done);
    }
    // A large rest is read straight into the caller's bytes.
    if (out.size() - done > 2 * kBlockSize) {
        const std::span<uint8_t> rest = out.subspan(done);
        const size_t got = ReadDirect(position + done, rest);
        if (got < rest.size()) failed_ = true;  // the file shrank under us
        return done + got;
    }
    while (done < out.size()) {
        const uint64_t at = position + done;
        const Block* block = Fetch(at / kBlockSize);
        const size_t inBlock = static_cast<size_t>(at % kBlockSize);
        if (inBlock >= block->length) break;  // the file shrank under us: Fetch says so
        const size_t n = std::min(out.size() - done, block->length - inBlock);
        std::memcpy(out.data() + done, block->bytes.get() + inBlock, n);
        done += n;
    }
    return done;
}

}  // namespace vkb

#include "common/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace vkbclient {

namespace {

// The folder part of a path, with its trailing '/'; empty for a bare name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int StagedFile::OpenInPlace(const std::string& target) {
    // Neither made nor cut short: it is not ours. O_NONBLOCK so that a FIFO
    // nobody reads fails at once (ENXIO) instead of hanging the run; the
    // writes then block as usual.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    error_ = 0;
    inPlace_ = true;
    target_ = target;
    return 0;
}

int StagedFile::Create(const std::string& target) {
    Discard();
    if (target.empty() || target.back() == '/') return EISDIR;
    // lstat: a link at the target is replaced, whatever it points at.
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return EISDIR;
    // A device, FIFO or socket (or a link to one, such as /dev/stdout) is
    // written into as it stands: a file renamed over it would take its
    // place and the bytes would never reach it.
    struct stat pointed;
    if (::stat(target.c_str(), &pointed) == 0 && !S_ISREG(pointed.st_mode) && !S_ISDIR(pointed.st_mode))
        return OpenInPlace(target);

    // A hidden name in the target's folder, so that the rename stays on one
    // file system; O_EXCL settles a clash with any other file. The process's
    // id in it tells korbu's interrupt handler which are its own.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::string stem = FolderOf(target) + ".korbu-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = stem + std::to_string(random() % 100000000) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            fd_ = fd;
            error_ = 0;
            temp_ = std::move(temp);
            target_ = target;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int StagedFile::Write(std::span<const uint8_t> bytes) {
    if (fd_ < 0) return EBADF;
    while (error_ == 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n <= 0) {
            if (n == 0 || errno != EINTR) error_ = n == 0 ? EIO : errno;
            continue;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return error_;
}

int StagedFile::Commit() {
    if (fd_ < 0) return EBADF;
    // A device or pipe has no disk to flush to, and nothing to rename.
    if (error_ == 0 && !inPlace_ && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && !inPlace_ && ::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
    if (error_ == 0) temp_.clear();
    const int error = error_;
    Discard();
    return error;
}

void StagedFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    error_ = 0;
    inPlace_ = false;
}

int WriteFileStaged(const std::string& target, std::span<const uint8_t> bytes) {
    StagedFile file;
    if (const int error = file.Create(target); error != 0) return error;
    if (const int error = file.Write(bytes); error != 0) return error;
    return file.Commit();
}

}  // namespace vkbclient

#include "platform/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vkb {

namespace {

// The folder part of a path, with its trailing '/'; empty for a bare name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Gives the new file what its owner chose for the one it replaces. Root may
// give any owner; another process only the group of a file it owns, and
// only a group it belongs to; where the system refuses, the new file stays
// this process's. Set-id bits are not handed on, as a write into the old
// file would have cleared them too.
void TakeOverOwnerAndMode(int fd, const struct stat& replaced) {
    const uid_t self = ::geteuid();
    if (self == 0 || self == replaced.st_uid) {
        if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
            // refused: the file keeps this process's owner and group
        }
    }
    if (::fchmod(fd, replaced.st_mode & 0777) != 0) {
        // refused: the file keeps the owner-only mode it was made with
    }
}

}  // namespace

int StagedFile::OpenInPlace(const std::string& path) {
    // Neither made nor cut short: it is not ours. O_NONBLOCK so that a FIFO
    // nobody reads fails at once (ENXIO) instead of hanging; the writes
    // then block as usual.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    failed_ = false;
    finalPath_ = path;
    return 0;
}

int StagedFile::Create(const std::string& path) {
    Discard();
    if (path.empty() || path.back() == '/') return EISDIR;
    struct stat existing;
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return EISDIR;
    // A device, FIFO or socket (or a link to one, such as /dev/stdout) is
    // written into as it stands: a file renamed over it would take its
    // place and the bytes would never reach it.
    if (exists && !S_ISREG(existing.st_mode)) return OpenInPlace(path);
    // Only a regular file hands anything on: a link at the path is replaced
    // by the new file, and what it points to is not looked at.
    struct stat replaced;
    const bool replaces = ::lstat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);

    // A short hidden name in the same folder, so that the rename stays on
    // one file system and a long report name cannot make it too long. The
    // process and this object make it unique among the files being written
    // at the same time; O_EXCL settles any clash with a leftover.
    const std::string folder = FolderOf(path);
    const std::string stem = folder + ".vkb-" + std::to_string(::getpid()) + "-" +
                             std::to_string(reinterpret_cast<uintptr_t>(this)) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = stem + std::to_string(attempt) + ".tmp";
        // A replacement starts readable by this process alone, so that nobody
        // opens it for reading before it has the mode of the file it replaces.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
        if (fd >= 0) {
            if (replaces) TakeOverOwnerAndMode(fd, replaced);
            fd_ = fd;
            failed_ = false;
            tempPath_ = std::move(temp);
            finalPath_ = path;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

bool StagedFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool StagedFile::Commit() {
    if (fd_ < 0) return false;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    // Written in place: there is no temporary name to give up.
    if (tempPath_.empty()) return !failed_ && closed;
    if (failed_ || !closed || ::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return false;
    }
    tempPath_.clear();
    return true;
}

void StagedFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    failed_ = false;
}

}  // namespace vkb

/*
 * Wraps the POSIX calls for reading regular files, making and removing folders, and copying.
 * InputFile owns one descriptor, and both whole-file reading and copying draw on its Read.
 * Failures come back as an empty optional, false or kFailed, without the cause.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/staged_file.h"

namespace vkb {

namespace {

// Both the path and the descriptor route end here, so anything but a regular file has no identity
// on either.
std::optional<FileIdentity> IdentityOfStat(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                        static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                        static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

// A second Open closes the earlier file first, even if the new one then fails. After any failure
// fd_ is negative, so the destructor does not close a descriptor twice.
bool InputFile::Open(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) return true;
    ::close(fd_);
    fd_ = -1;
    return false;
}

std::optional<size_t> InputFile::Read(std::span<uint8_t> out) {
    if (fd_ < 0) return std::nullopt;
    for (;;) {
        const ssize_t got = ::read(fd_, out.data(), out.size());
        if (got >= 0) return static_cast<size_t>(got);
        // A signal that interrupts the call before any byte arrived is no error, so the read is
        // repeated.
        if (errno != EINTR) return std::nullopt;
    }
}

std::optional<uint64_t> InputFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

std::optional<FileIdentity> InputFile::Identity() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxSize,
                                                  FileIdentity* identity) {
    InputFile file;
    if (!file.Open(path)) return std::nullopt;
    const auto opened = file.Identity();
    // The limit is checked before the buffer is allocated.
    if (!opened || opened->size > maxSize) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(opened->size));
    size_t done = 0;
    // A read may deliver less than was asked, so the loop goes on until the size taken at opening
    // is filled. Bytes appended after that are not read, and `identity` is written only on
    // success.
    while (done < bytes.size()) {
        const auto got = file.Read(std::span(bytes).subspan(done));
        if (!got || *got == 0) return std::nullopt;  // an error, or the file shrank
        done += *got;
    }
    if (identity != nullptr) *identity = *opened;
    return bytes;
}

// The mode 0777 is narrowed by the process's umask. stat follows links, so a link to a folder
// counts as an existing folder.
FolderMade MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return FolderMade::kMade;
    struct stat st {};
    // A file of that name is no folder to put anything in.
    if (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FolderMade::kExisted;
    return FolderMade::kFailed;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

// Copying starts at the current position of `in`, so bytes already read from it are left out.
// Every failure returns before Commit.
bool CopyFileReplacing(InputFile& in, const std::string& destination) {
    StagedFile out;
    if (out.Create(destination) != 0) return false;
    std::array<uint8_t, 65536> block;
    for (;;) {
        const auto got = in.Read(block);
        if (!got) return false;
        if (*got == 0) break;
        if (!out.Write(std::string_view(reinterpret_cast<const char*>(block.data()), *got))) return false;
    }
    return out.Commit();
}

}  // namespace vkb

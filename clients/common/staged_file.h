#pragma once

// A file written under a temporary name beside its target and given the
// target's name only when every byte is on disk. Until then the target is
// untouched: a full disk or a size limit leaves the old file as it was, and
// a symbolic link at the target is replaced by the new file, never followed
// into whatever it points at. A target that is not a regular file (a
// device, a FIFO, a socket, or a link to one such as /dev/stdout) is
// written into as it stands instead, without a temporary file or rename.

#include <span>
#include <string>

namespace vkbclient {

class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    // Opens a new temporary file in the target's folder, with the mode a
    // new file gets (0666 less the umask). 0, or the errno of the failure;
    // EISDIR when the target is a folder.
    int Create(const std::string& target);
    // 0 when every byte was written, else the errno of the first failure.
    int Write(std::span<const uint8_t> bytes);
    // Flushes the file to disk, closes it and renames it to the target. 0,
    // or the errno of the first failure of Write, fsync, close or rename;
    // on failure the temporary file is removed.
    int Commit();
    // Closes and removes the temporary file, if any.
    void Discard();

private:
    // Opens a target that is not a regular file for writing into it.
    int OpenInPlace(const std::string& target);

    int fd_ = -1;
    int error_ = 0;
    bool inPlace_ = false;  // writing into the target itself
    std::string temp_;
    std::string target_;
};

// `bytes` written to `target` through a StagedFile: 0 or the errno.
int WriteFileStaged(const std::string& target, std::span<const uint8_t> bytes);

}  // namespace vkbclient

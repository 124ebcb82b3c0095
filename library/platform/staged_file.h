#pragma once

#include <string>
#include <string_view>

namespace vkb {

// A file written under a temporary name in its own folder and given its
// real name only once every byte and the close have succeeded. A file that
// could not be written whole never appears under its name, and a file of
// that name that existed before stays as it was. A file that is replaced
// hands on its permissions, and its owner where this process may give it.
// A path that is not a regular file (a device, a FIFO, a socket, or a link
// to one such as /dev/stdout) is written into as it stands instead: no
// temporary name, no rename.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    // 0 when the temporary file is open, else the errno of the failure.
    int Create(const std::string& path);
    // False when not every byte could be written (disk full, size limit).
    bool Write(std::string_view bytes);
    // Closes the file and gives it its name; false (and nothing left behind)
    // when a write, the close or the rename failed.
    bool Commit();
    // Closes and removes the temporary file without naming it.
    void Discard();

private:
    // Opens a path that is not a regular file for writing into it.
    int OpenInPlace(const std::string& path);

    int fd_ = -1;
    bool failed_ = false;
    std::string tempPath_;
    std::string finalPath_;
};

}  // namespace vkb

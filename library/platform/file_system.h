#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vkb {

// The file-system calls of the library beside the source file's reads:
// whole files read front to back, folders made, files copied. Paths are
// UTF-8 and used as they stand.

// What tells one file from another: the same device and inode are the same
// file whatever path led to it, and its size and modification time tell
// whether it was written since.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file at `path`; nothing for any other kind.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A file read from its start to its end in blocks of the caller's size.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens the regular file at `path` for reading; false when it cannot be
    // opened or is of another kind. A device, a FIFO or a folder has no end
    // or no bytes of its own: /dev/zero would be read forever, and a FIFO
    // would give what its writer meant for another reader. The open does not
    // block, and the kind is taken from what was opened, not from the name,
    // so a file swapped in between cannot slip past.
    bool Open(const std::string& path);

    // Reads the next bytes into `out`: how many arrived, 0 at the end of the
    // file, nothing on a read error or when no file is open.
    std::optional<size_t> Read(std::span<uint8_t> out);

    // The size of the file opened; nothing when none is open.
    std::optional<uint64_t> Size() const;
    // The identity of the file opened; nothing when none is open.
    std::optional<FileIdentity> Identity() const;

private:
    int fd_ = -1;
};

// The whole content of the regular file at `path`, read once. Nothing when
// it cannot be opened or read in full, or is larger than `maxSize` bytes.
// With `identity`, also the identity of the file that was read (taken from
// the open file, so it names the bytes delivered even when the path is
// given to another file meanwhile).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxSize,
                                                  FileIdentity* identity = nullptr);

// Creates the folder `path`; an existing folder is used as it is. Whether
// it was made now matters to a caller that may have to take it back.
enum class FolderMade { kMade, kExisted, kFailed };
FolderMade MakeFolder(const std::string& path);

// Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& path);

// Removes a folder if it is empty; one that holds anything stays.
bool RemoveEmptyFolder(const std::string& path);

// Copies the file opened as `source` whole from where it stands; the
// destination takes its name only when every byte was copied, replacing a
// file of that name.
bool CopyFileReplacing(InputFile& source, const std::string& destination);

}  // namespace vkb

#include "jpeg_without_exif.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace korbu {

namespace {

constexpr uint8_t kStartOfImage = 0xD8, kStartOfScan = 0xDA, kApp1 = 0xE1;
// Far more segments than any camera or editor writes before the scan.
constexpr int kSegmentLimit = 4096;

// Markers that stand alone, without a length: TEM and RST0 to RST7.
bool StandsAlone(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsRegular() const {
        struct stat st;
        return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    }
    // Exactly `n` bytes at `at`, or false.
    bool Read(uint64_t at, void* into, size_t n) const {
        return ::pread(fd_, into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    }

private:
    int fd_;
};

}  // namespace

bool IsJpegWithoutExif(const std::string& path) {
    const File file(path);
    uint8_t soi[2];
    if (!file.IsRegular() || !file.Read(0, soi, 2) || soi[0] != 0xFF || soi[1] != kStartOfImage) return false;
    uint64_t at = 2;
    for (int segment = 0; segment < kSegmentLimit; ++segment) {
        // 0xFF, perhaps fill bytes 0xFF, then the marker.
        uint8_t marker[2];
        if (!file.Read(at, marker, 2) || marker[0] != 0xFF) return false;
        if (marker[1] == 0xFF) {
            ++at;
            continue;
        }
        if (marker[1] == kStartOfScan) return true;
        if (StandsAlone(marker[1])) {
            at += 2;
            continue;
        }
        // 2 bytes big-endian length, itself included, then the segment.
        uint8_t length[2];
        if (!file.Read(at + 2, length, 2)) return false;
        const unsigned size = unsigned{length[0]} << 8 | length[1];
        if (size < 2) return false;
        uint8_t identifier[6];
        if (marker[1] == kApp1 && size >= 8 && file.Read(at + 4, identifier, 6) &&
            std::memcmp(identifier, "Exif\0\0", 6) == 0)
            return false;  // it has Exif: whatever the library refused, it was not the lack of it
        at += 2 + size;
    }
    return false;
}

}  // namespace korbu

#include "cli/queries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/utf_text.h"
#include "listings/visible_text.h"
#include "vkbcore.h"

namespace korbu {

namespace {

void Refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "korbu: %s: %s\n", VisibleText(path).c_str(), why.c_str());
}

// Empty when `path` is a regular file that can be read, else why not. The
// open does not block on a FIFO, and the type is that of the file opened.
std::string WhyNotReadable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    const int error = errno;
    ::close(fd);
    if (!known) return std::string("cannot be examined: ") + std::strerror(error);
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a device, FIFO or socket), so it is not read";
    return {};
}

}  // namespace

bool PrintChecksum(const std::string& path) {
    if (const std::string why = WhyNotReadable(path); !why.empty()) {
        Refuse(path, why);
        return false;
    }
    std::u16string wide = vkbclient::Utf8ToUtf16(path);
    const uint32_t crc = static_cast<uint32_t>(vkbBegin(VKB_CMD_FILE_CHECKSUM, wide.data()));
    std::printf("%s: CRC-32/BZIP2 0x%08X\n", VisibleText(path).c_str(), crc);
    return true;
}

namespace {

// The version of `path` printed as "PATH: version A.B.C.D"; the library's
// code when it has none (nothing is printed then).
int32_t TryPrintFileVersion(const std::string& path) {
    const std::u16string wide = vkbclient::Utf8ToUtf16(path);
    int32_t major = 0, minor = 0, build = 0, revision = 0;
    const int32_t r = vkbGetFileVersion(wide.c_str(), &major, &minor, &build, &revision);
    if (r == 0)
        std::printf("%s: version %d.%d.%d.%d\n", VisibleText(path).c_str(), major, minor, build, revision);
    return r;
}

void RefuseVersion(const std::string& path, int32_t code) {
    Refuse(path, "not found, or carries no version information (error " + std::to_string(code) + ")");
}

}  // namespace

bool PrintFileVersion(const std::string& path) {
    const int32_t r = TryPrintFileVersion(path);
    if (r != 0) RefuseVersion(path, r);
    return r == 0;
}

bool PrintVersion(const vkbclient::VersionStamp& own) {
    const uint16_t* v = own.fileVersion;
    std::printf("korbu %u.%u.%u.%u\n", unsigned{v[0]}, unsigned{v[1]}, unsigned{v[2]}, unsigned{v[3]});
    // The development link libvkbcore.so is where a build tree or a -dev
    // install has it; an installation of the run-time package alone has the
    // library under its soname only.
    const int32_t r = TryPrintFileVersion("libvkbcore.so");
    if (r == 0 || TryPrintFileVersion("libvkbcore.so.4") == 0) return true;
    RefuseVersion("libvkbcore.so", r);
    return false;
}

}  // namespace korbu

#include "queries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/utf_text.h"
#include "visible_text.h"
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
    // Saved before close(), which may set errno itself and hide why fstat failed.
    const int error = errno;
    ::close(fd);
    if (!known) return std::string("cannot be examined: ") + std::strerror(error);
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a device, FIFO or socket), so it is not read";
    return {};
}

}  // namespace

bool PrintChecksum(const std::string& path) {
    // The checksum comes back as a bare 32-bit number and is printed as it is, so an unreadable
    // path has to be found before the call.
    if (const std::string why = WhyNotReadable(path); !why.empty()) {
        Refuse(path, why);
        return false;
    }
    std::u16string wide = vkbclient::Utf8ToUtf16(path);
    const uint32_t crc = static_cast<uint32_t>(vkbBegin(VKB_CMD_FILE_CHECKSUM, wide.data()));
    std::printf("%s: CRC-32/BZIP2 0x%08X\n", VisibleText(path).c_str(), crc);
    return true;
}

bool PrintFileVersion(const std::string& path) {
    const std::u16string wide = vkbclient::Utf8ToUtf16(path);
    int32_t major = 0, minor = 0, build = 0, revision = 0;
    // Zero is success; the four numbers are printed only then.
    const int32_t r = vkbGetFileVersion(wide.c_str(), &major, &minor, &build, &revision);
    if (r != 0) {
        Refuse(path, "not found, or carries no version information (error " + std::to_string(r) + ")");
        return false;
    }
    std::printf("%s: version %d.%d.%d.%d\n", VisibleText(path).c_str(), major, minor, build, revision);
    return true;
}

bool PrintVersion(const vkbclient::VersionStamp& own) {
    const uint16_t* v = own.fileVersion;
    std::printf("korbu %u.%u.%u.%u\n", unsigned{v[0]}, unsigned{v[1]}, unsigned{v[2]}, unsigned{v[3]});
    // The development link libvkbcore.so is where a build tree or a -dev
    // install has it; an installation of the run-time package alone has the
    // library under its soname only.
    int32_t major = 0, minor = 0, build = 0, revision = 0;
    if (vkbGetFileVersion(u"libvkbcore.so", &major, &minor, &build, &revision) != 0 &&
        vkbGetFileVersion(u"libvkbcore.so.4", &major, &minor, &build, &revision) == 0)
        return PrintFileVersion("libvkbcore.so.4");
    return PrintFileVersion("libvkbcore.so");
}

}  // namespace korbu

#include "outputs/photo_in_the_way.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/utf_text.h"
#include "vkbcore.h"

namespace korbu {

namespace {

struct ContextDeleter {
    void operator()(VkbContext* context) const { vkbContextDestroy(context); }
};

uint16_t HostTag(uint16_t stored, uint16_t byteOrder) {
    return byteOrder == VKB_BYTE_ORDER_MM ? static_cast<uint16_t>(stored >> 8 | stored << 8) : stored;
}

// Whether the file opened on `context` has the pointer to an Exif
// directory among its entries, read in raw mode without their values.
bool HasExifPointer(VkbContext* context, int32_t count) {
    EnumerationRequest limits{1, 1, 0};
    if (vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, &limits) < 0) return false;
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 1);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = vkbContextBegin(context, VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data());
        if (r < 0) return false;
        RawEntryRequest head;
        std::memcpy(&head, record.data(), sizeof head);
        if (HostTag(head.rawTag, head.byteOrder) == 0x8769) return true;
        if (r == VKB_LAST_ENTRY) return false;
    }
    return false;
}

}  // namespace

std::string PhotoInTheWay(const std::string& path) {
    // A path descriptor names the file for the library whatever bytes its
    // name has, and opens nothing that could block (a FIFO).
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat facts;
    const bool regular = ::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
    bool photo = false;
    if (regular) {
        const std::unique_ptr<VkbContext, ContextDeleter> probe(vkbContextCreate());
        if (probe) {
            std::u16string name = vkbclient::Utf8ToUtf16("/proc/self/fd/" + std::to_string(fd));
            const int32_t count = vkbContextBegin(probe.get(), VKB_CMD_OPEN, name.data());
            photo = count > 0 && HasExifPointer(probe.get(), count);
        }
    }
    ::close(fd);
    return photo ? path + " holds a photograph's Exif; it is not written over" : std::string();
}

}  // namespace korbu

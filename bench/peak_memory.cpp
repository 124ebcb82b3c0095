// Peak resident memory that Open and a full enumeration of every sample add
// to a process that has already loaded the library.
#include <sys/resource.h>

#include <cstdio>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

namespace {

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    const auto paths = SamplePaths();
    std::vector<std::u16string> wide;
    for (const auto& p : paths) wide.push_back(Wide(p));
    vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr);  // the library is loaded and touched
    const long before = PeakKiB();

    std::vector<char> name(512), value(65536);
    std::vector<uint8_t> raw(VKB_RAW_VALUE_OFFSET + 65536);
    const long buffers = PeakKiB();
    for (int round = 0; round < 10; ++round) {
        for (const auto& path : wide) {
            const int32_t n =
                vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, const_cast<char16_t*>(path.c_str()));
            EnumerationRequest limits{512, 65536, 65536};
            vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits);
            for (int32_t i = 0; i < n; ++i) vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, raw.data());
        }
    }
    const long after = PeakKiB();
    std::printf(
        "peak resident memory: %ld KiB before, %ld KiB after opening %zu samples 10 times: +%ld KiB "
        "(of which caller buffers %ld KiB)\n",
        before, after, paths.size(), after - before, buffers - before);
    return 0;
}

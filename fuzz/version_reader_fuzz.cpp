// libFuzzer target: the file version reader over ELF, PE and module images.
#include <cstddef>
#include <cstdint>

#include "platform/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto version = vkb::ReadVersionFromBytes({data, size})) {
        volatile uint32_t sum = 0;
        for (const uint16_t v : *version) sum = sum + v;
    }
    return 0;
}

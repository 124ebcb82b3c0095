// Open plus a full enumeration of one file, repeated: a driver for counting
// instructions, which unlike timings do not depend on the machine's load.
//
//   vkb_open_count text|raw FILE ROUNDS
//
// Run it under callgrind with 0 rounds and with N rounds; the difference
// divided by N is the cost of one open and enumeration:
//
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null
//            build/bin/vkb_open_count text samples/Canon_40D.jpg 100
//
// (one command line).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "text") != 0 && std::strcmp(argv[1], "raw") != 0)) {
        std::fprintf(stderr, "usage: %s text|raw FILE ROUNDS\n", argv[0]);
        return 2;
    }
    const bool text = std::strcmp(argv[1], "text") == 0;
    const std::u16string path = Wide(argv[2]);
    const int rounds = std::atoi(argv[3]);

    if (text) {
        const InitializeRequest module{u"vkb4enu.dll"};
        if (vkbInitialize(&module) != 0) {
            std::fprintf(stderr, "vkb4enu.dll not found next to the library\n");
            return 1;
        }
    }
    std::vector<char> name(512), value(65536);
    std::vector<uint8_t> raw(VKB_RAW_VALUE_OFFSET + 65536);
    const EnumerationRequest limits{512, 65536, 65536};
    const uint32_t open = text ? VKB_CMD_OPEN : VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL;
    for (int round = 0; round < rounds; ++round) {
        const int32_t n = vkbBegin(open, const_cast<char16_t*>(path.c_str()));
        if (n <= 0 || vkbBegin(VKB_CMD_BEGIN_ENUMERATION, const_cast<EnumerationRequest*>(&limits)) != n) {
            std::fprintf(stderr, "open failed: %d\n", n);
            return 1;
        }
        for (int32_t i = 0; i < n; ++i) {
            if (text) {
                EntryRequest request{0, 0, 0, name.data(), value.data()};
                vkbBegin(VKB_CMD_NEXT_ENTRY, &request);
            } else {
                vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, raw.data());
            }
        }
    }
    return 0;
}

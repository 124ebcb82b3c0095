// WebP: the input is the RIFF form's size and chunks behind "RIFF", with
// "WEBP" in its place.
#include <algorithm>
#include <array>

#include "container_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // 'RIFF', the form size (the input's first 4 bytes), 'WEBP'.
    if (size < 4) return 0;
    std::array<uint8_t, 12> form = {'R',     'I',     'F', 'F', data[0], data[1],
                                    data[2], data[3], 'W', 'E', 'B',     'P'};
    container_fuzz::Open(form, data + 4, size - 4);
    return 0;
}

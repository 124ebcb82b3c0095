// HEIF, AVIF and CR3: the first input byte picks the file-type box (one of
// the brands below), the rest are the boxes behind it.
#include <array>

#include "container_fuzz.h"

namespace {

// 'ftyp' boxes of 16 bytes: size, type, major brand, minor version.
std::array<uint8_t, 16> FileType(const char (&brand)[5]) {
    return {0,
            0,
            0,
            16,
            'f',
            't',
            'y',
            'p',
            uint8_t(brand[0]),
            uint8_t(brand[1]),
            uint8_t(brand[2]),
            uint8_t(brand[3]),
            0,
            0,
            0,
            0};
}

const std::array<uint8_t, 16> kFileTypes[] = {FileType("heic"), FileType("avif"), FileType("crx "),
                                              FileType("mif1")};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    container_fuzz::Open(kFileTypes[data[0] % std::size(kFileTypes)], data + 1, size - 1);
    return 0;
}

// The whole Open through the C interface: any bytes opened as a photograph
// with the English module loaded, so that the walk, the naming, the value
// rendering and the thumbnail capture all run; then everything the library
// holds is read back (open_support.h). open_walk_fuzz is the same without a
// module.
#include <cstddef>
#include <cstdint>

#include "open_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Once per process: loading the module per input would cost more than
    // the Open.
    const InitializeRequest request{u"vkb4enu.dll"};
    if (vkbInitialize(&request) != 0) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vkb_fuzz::OpenAndReadBack(data, size, true);
    return 0;
}

// The whole Open through the C interface: any bytes opened as a photograph
// with the English module loaded, so that the walk, the naming, the value
// rendering, the thumbnail capture and the metadata beyond the Exif all
// run; then everything the library holds is read back (open_support.h).
// open_walk_fuzz is the same without a module and without that metadata.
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
    // With every kind of metadata, so that the containers' metadata blocks
    // are looked for too; open_walk_fuzz keeps the Open that reads none.
    vkb_fuzz::OpenAndReadBack(data, size, true, VKB_OPEN_ALL_METADATA);
    return 0;
}

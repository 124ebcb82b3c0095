// The walk of an Open without rendering: any bytes opened as a photograph
// through the C interface with no language module loaded, so that the
// library keeps the raw fields alone (and the thumbnail). Then everything it
// holds is read back (open_support.h), and text mode must be refused. Many
// times faster than open_fuzz, so the containers, the directory walk and the
// thumbnail capture meet far more inputs.
#include <cstddef>
#include <cstdint>

#include "open_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vkb_fuzz::OpenAndReadBack(data, size, false);
    return 0;
}

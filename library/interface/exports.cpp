// The three exports: each runs its work on the default context and turns
// anything thrown into a result code, so that only result codes cross the C
// interface.
#include <new>

#include "interface/context.h"
#include "interface/file_box.h"
#include "platform/version_stamp.h"
#include "vkbcore.h"

// The library's own file and product version, read back by vkbGetFileVersion.
VKB_VERSION_STAMP(4, 1600, 14032, 61010);

namespace {

// The state of every caller of the three exports: made when the library is
// loaded, destroyed (freeing every store and the module) when it is
// unloaded. The library's only global besides the module registry; making
// it costs no allocation, its working areas come with the first commands.
vkb::Context defaultContext;

vkb::Context& DefaultContext() {
    return defaultContext;
}

}  // namespace

extern "C" {

VKB_API int32_t vkbInitialize(const InitializeRequest* request) {
    try {
        return DefaultContext().Initialize(request);
    } catch (...) {
        return VKB_E_MODULE;
    }
}

VKB_API int32_t vkbBegin(uint32_t command, void* request) {
    try {
        return DefaultContext().Begin(command, request);
    } catch (const std::bad_alloc&) {
        return VKB_E_NO_MEMORY;
    } catch (...) {
        return -1;
    }
}

VKB_API int32_t vkbGetFileVersion(const char16_t* path, int32_t* major, int32_t* minor, int32_t* build,
                                  int32_t* revision) {
    try {
        return vkb::CFileBoxA().GetFileVersion(path, major, minor, build, revision);
    } catch (...) {
        return -1;
    }
}

}  // extern "C"

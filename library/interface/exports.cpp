// The three exports: each validates nothing itself, runs the command on the
// one application object and turns anything thrown into a result code, so
// that only result codes cross the C interface.
#include <new>

#include "interface/dispatcher.h"
#include "interface/vkb_app.h"
#include "vkbcore.h"

namespace vkb {

namespace {
CVkbApp theApp;
}  // namespace

CVkbApp& TheApp() { return theApp; }

}  // namespace vkb

extern "C" {

VKB_API int32_t vkbInitialize(const InitializeRequest* request) {
    (void)request;
    return -1;
}

VKB_API int32_t vkbBegin(uint32_t command, void* request) {
    try {
        return vkb::Dispatch(vkb::TheApp().exif(), command, request);
    } catch (const std::bad_alloc&) {
        return VKB_E_NO_MEMORY;
    } catch (...) {
        return -1;
    }
}

VKB_API int32_t vkbGetFileVersion(const char16_t* path, int32_t* major, int32_t* minor,
                                  int32_t* build, int32_t* revision) {
    (void)path, (void)major, (void)minor, (void)build, (void)revision;
    return -1;
}

}  // extern "C"

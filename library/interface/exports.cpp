// The three exports: each runs its work on the one application object and
// turns anything thrown into a result code, so that only result codes cross
// the C interface.
#include <new>

#include "interface/dispatcher.h"
#include "interface/vkb_app.h"
#include "platform/version_stamp.h"
#include "vkbcore.h"

// The library's own file and product version, read back by vkbGetFileVersion.
VKB_VERSION_STAMP(4, 1600, 14032, 61010);

namespace vkb {

namespace {
CVkbApp theApp;
}  // namespace

CVkbApp& TheApp() { return theApp; }

}  // namespace vkb

extern "C" {

VKB_API int32_t vkbInitialize(const InitializeRequest* request) {
    try {
        if (request == nullptr) return -1;
        vkb::CResourceManager& resources = vkb::TheApp().exif();
        // An empty name asks for unloading.
        if (request->name == nullptr || request->name[0] == u'\0')
            return resources.FreeLanguageModule() ? 0 : VKB_E_MODULE;
        // One module at a time: the caller unloads first.
        if (resources.LanguageTexts() != nullptr) return -1;
        return resources.LoadLanguageModule(request->name) ? 0 : VKB_E_MODULE;
    } catch (const std::bad_alloc&) {
        return VKB_E_MODULE;
    } catch (...) {
        return VKB_E_MODULE;
    }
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
    try {
        return vkb::TheApp().fileBox().GetFileVersion(path, major, minor, build, revision);
    } catch (...) {
        return -1;
    }
}

}  // extern "C"

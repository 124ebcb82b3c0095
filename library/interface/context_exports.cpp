// The context functions: a caller's own context, made, used and destroyed
// through the C interface. A VkbContext is a Context and nothing more; each
// function answers exactly as the export of the same command does on the
// default context, and turns anything thrown into the same result code.
#include <new>

#include "interface/context.h"
#include "vkbcore.h"

struct VkbContext : vkb::Context {};

extern "C" {

VKB_API VkbContext* vkbContextCreate(void) {
    try {
        return new (std::nothrow) VkbContext;
    } catch (...) {
        return nullptr;
    }
}

VKB_API void vkbContextDestroy(VkbContext* context) {
    delete context;
}

VKB_API int32_t vkbContextInitialize(VkbContext* context, const InitializeRequest* request) {
    if (context == nullptr) return -1;
    try {
        return context->Initialize(request);
    } catch (...) {
        return VKB_E_MODULE;
    }
}

VKB_API int32_t vkbContextBegin(VkbContext* context, uint32_t command, void* request) {
    if (context == nullptr) return -1;
    try {
        return context->Begin(command, request);
    } catch (const std::bad_alloc&) {
        return VKB_E_NO_MEMORY;
    } catch (...) {
        return -1;
    }
}

}  // extern "C"

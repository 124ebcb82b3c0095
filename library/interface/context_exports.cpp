// The context functions: a caller's own context, made, used and destroyed
// through the C interface. A VkbContext is a Context that keeps a record; each
// function answers exactly as the export of the same command does on the
// default context, and turns anything thrown into the same result code.
#include <new>

#include "interface/context.h"
#include "vkbcore.h"

struct VkbContext : vkb::Context {
    VkbContext() : vkb::Context(true) {}
};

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

VKB_API int32_t vkbContextOpenMemory(VkbContext* context, const void* data, uint64_t size, uint32_t options) {
    if (context == nullptr) return -1;
    try {
        return context->OpenMemory(data, size, options);
    } catch (const std::bad_alloc&) {
        return VKB_E_NO_MEMORY;
    } catch (...) {
        return -1;
    }
}

VKB_API int64_t vkbContextRecord(VkbContext* context, uint32_t parts, char* buffer, uint64_t capacity) {
    if (context == nullptr) return -1;
    try {
        return context->Record(parts, buffer, capacity);
    } catch (const std::bad_alloc&) {
        return VKB_E_NO_MEMORY;
    } catch (...) {
        return -1;
    }
}

}  // extern "C"

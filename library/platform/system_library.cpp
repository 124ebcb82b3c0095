#include "platform/system_library.h"

#include <dlfcn.h>

namespace vkb {

void* OpenSystemLibrary(const char* soname) {
    // A name without '/': the loader looks in its configured folders only.
    // The handle is never closed: the functions found in it are kept.
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void* FindSymbol(void* library, const char* name) {
    return library ? ::dlsym(library, name) : nullptr;
}

}  // namespace vkb

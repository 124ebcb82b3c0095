/*
 * Makes a context and loads a language module into it, handing back an owner only when both steps
 * succeed.
 */
#include "file/library_context.h"

#include "common/utf_text.h"

namespace korbu {

std::unique_ptr<OwnContext> OwnContext::Create(const char* module, std::string& error, int32_t* code) {
    VkbContext* context = vkbContextCreate();
    if (context == nullptr) {
        error = "a library context cannot be made (out of memory)";
        return nullptr;
    }
    // Owned before the module is loaded, so the failure return below destroys the context too.
    std::unique_ptr<OwnContext> own(new OwnContext(context));
    const std::u16string wide = vkbclient::Utf8ToUtf16(module);
    // The request only points into `wide`, which must therefore outlive the call below.
    const InitializeRequest request{wide.c_str()};
    if (const int32_t r = vkbContextInitialize(context, &request); r != 0) {
        if (code != nullptr) *code = r;
        error = std::string(module) +
                ": the language module cannot be loaded into a worker's context (error " + std::to_string(r) +
                ")";
        return nullptr;
    }
    return own;
}

}  // namespace korbu

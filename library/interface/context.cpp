#include "interface/context.h"

#include "platform/module_registry.h"
#include "platform/module_search.h"
#include "platform/text_encoding.h"
#include "thumbnail/thumbnail_request.h"
#include "vkbcore.h"

namespace vkb {

namespace {

// The module named by a bare name (searched for, module_search.h) or a path;
// null when none is found or it is not a sound module. Every context of the
// process that names the same file holds the same copy.
std::shared_ptr<const LanguageModule> LoadNamedModule(const char16_t* name) {
    const auto path = FindModuleFile(Utf16ToUtf8(name));
    if (!path) return nullptr;
    return ProcessModules().Load(*path);
}

}  // namespace

int32_t Context::Initialize(const InitializeRequest* request) {
    if (request == nullptr) return -1;
    // An empty name asks for unloading.
    if (request->name == nullptr || request->name[0] == u'\0') {
        if (!module_) return VKB_E_MODULE;
        module_.reset();
        return 0;
    }
    // One module at a time: the caller unloads first.
    if (module_) return -1;
    module_ = LoadNamedModule(request->name);
    return module_ ? 0 : VKB_E_MODULE;
}

int32_t Context::Begin(uint32_t command, void* request) {
    const uint32_t number = command & 0xFF;
    const uint32_t options = command & 0xFF00;
    // One call per entry: NextEntry is looked for before the others.
    if (number == VKB_CMD_NEXT_ENTRY) [[likely]]
        return enumeration_.Next(published_, module_ != nullptr, options, request);
    switch (number) {
        case VKB_CMD_CLEAR:
            return Clear(options);
        case VKB_CMD_OPEN:
            return Open(static_cast<const char16_t*>(request), options);
        case VKB_CMD_BEGIN_ENUMERATION:
            return enumeration_.Begin(published_, options, request);
        case VKB_CMD_GET_THUMBNAIL:
            return GetThumbnail(published_, request);
        case VKB_CMD_FILE_CHECKSUM:
            return Checksum(static_cast<const char16_t*>(request));
        case VKB_CMD_LOAD_HTML_TEMPLATE:
            return reports_.LoadHtmlTemplate(module_.get(), request);
        case VKB_CMD_WRITE_REPORT:
            return reports_.WriteReport(published_, options, (command >> 16) & 0xFFF, request);
        default:
            return -1;
    }
}

}  // namespace vkb

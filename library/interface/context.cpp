#include "interface/context.h"

#include <new>
#include <string>

#include "interface/open_visitor.h"
#include "parsing/tiff_source.h"
#include "platform/file_checksum.h"
#include "platform/module_search.h"
#include "platform/text_encoding.h"
#include "thumbnail/thumbnail_request.h"
#include "vkbcore.h"

namespace vkb {

namespace {

// The module named by a bare name (searched for, module_search.h) or a path;
// null when none is found or it is not a sound module.
std::shared_ptr<const LanguageModule> LoadNamedModule(const char16_t* name) {
    const auto path = FindModuleFile(Utf16ToUtf8(name));
    if (!path) return nullptr;
    return LanguageModule::Load(*path);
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
    switch (number) {
        case VKB_CMD_CLEAR:
            return Clear(options);
        case VKB_CMD_OPEN:
            return Open(static_cast<const char16_t*>(request), options);
        case VKB_CMD_BEGIN_ENUMERATION:
            return enumeration_.Begin(published_, options, request);
        case VKB_CMD_NEXT_ENTRY:
            return enumeration_.Next(published_, module_ != nullptr, options, request);
        case VKB_CMD_GET_THUMBNAIL:
            return GetThumbnail(published_, request);
        case VKB_CMD_FILE_CHECKSUM:
            // The 32 bits of the CRC, whatever their sign as a result.
            if (request == nullptr) return 0;
            return static_cast<int32_t>(FileChecksum(Utf16ToUtf8(static_cast<const char16_t*>(request))));
        case VKB_CMD_LOAD_HTML_TEMPLATE:
            return reports_.LoadHtmlTemplate(module_.get(), request);
        case VKB_CMD_WRITE_REPORT:
            return reports_.WriteReport(published_, options, (command >> 16) & 0xFFF, request);
        default:
            return -1;
    }
}

int32_t Context::Clear(uint32_t options) {
    const bool freeThumbnail = options & VKB_FREE_THUMBNAIL;
    const bool freeEntries = options & VKB_FREE_ENTRIES;
    if (freeThumbnail) published_.FreeThumbnail();
    if (freeEntries) {
        published_.FreeEntries();
        enumeration_.Rewind();
    }
    return (freeThumbnail || freeEntries) ? 0 : -1;
}

int32_t Context::Open(const char16_t* path, uint32_t options) {
    if (path == nullptr) return -1;
    staging_.Clear();
    int32_t result;
    try {
        if (module_ && !valueText_) valueText_ = std::make_unique<ValueText>();
        OpenVisitor visitor(module_.get(), options, staging_, capture_, valueText_.get());
        result = OpenSource(source_, values_, Utf16ToUtf8(path), visitor, staging_);
    } catch (const std::bad_alloc&) {
        result = VKB_E_NO_MEMORY;
    }
    if (result < 0) {
        staging_.Clear();
        return result;
    }
    // Publishing moves the staging store: nothing is copied, so it cannot fail.
    published_ = std::move(staging_);
    staging_ = EntryStore{};
    return published_.EntryCount();
}

}  // namespace vkb

#include "interface/resource_manager.h"

#include <cstring>

#include "platform/module_format.h"
#include "platform/module_search.h"
#include "platform/text_encoding.h"

namespace vkb {

CResourceManager::~CResourceManager() { FreeLanguageModule(); }

bool CResourceManager::LoadLanguageModule(const char16_t* name) {
    module_.reset();
    if (name == nullptr) return false;
    const auto path = FindModuleFile(Utf16ToUtf8(name));
    if (!path) return false;
    module_ = LanguageModule::Load(*path);
    return module_ != nullptr;
}

bool CResourceManager::FreeLanguageModule() {
    if (!module_) return false;
    module_.reset();
    return true;
}

int32_t CResourceManager::LoadFormResource(uint32_t id, const char* typeName, int32_t length,
                                           uint8_t* destination) const {
    if (!module_ || typeName == nullptr || destination == nullptr) return -1;
    // The module holds resources of one type only.
    if (std::strcmp(typeName, module_format::kFormTypeName) != 0) return -1;
    const auto form = module_->FindForm(static_cast<uint16_t>(id & 0xFFFF));
    if (!form || length < 5) return -1;
    if (static_cast<uint64_t>(length) > form->size()) return -1;
    std::memcpy(destination, form->data(), static_cast<size_t>(length));
    return 0;
}

}  // namespace vkb

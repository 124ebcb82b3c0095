/*
 * Holds at most one module, which a load replaces and the resource lookup borrows for the length
 * of a call.
 */
#include "interface/resource_manager.h"

#include "platform/form_resource.h"
#include "platform/module_search.h"
#include "platform/text_encoding.h"

namespace vkb {

CResourceManager::~CResourceManager() { FreeLanguageModule(); }

bool CResourceManager::LoadLanguageModule(const char16_t* name) {
    // The old module goes before the name is checked, so pointers from Module() or LanguageTexts()
    // end here even when the load then fails.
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
    return vkb::LoadFormResource(module_.get(), id, typeName, length, destination);
}

}  // namespace vkb

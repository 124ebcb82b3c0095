#pragma once

#include <cstdint>
#include <memory>

#include "interface/ccrc32.h"
#include "platform/language_module.h"
#include "platform/text_source.h"

namespace vkb {

// Owns the one loaded language module.
class CResourceManager : public CCRC32 {
public:
    ~CResourceManager() override;

    // Loads the module named by the NUL-terminated UTF-16 name or path (a
    // bare name is searched for, module_search.h) and keeps it. True when a
    // module was loaded; on failure none is held.
    bool LoadLanguageModule(const char16_t* name);

    // Unloads the module. False when none is loaded.
    bool FreeLanguageModule();

    // The loaded module's texts, or null while none is loaded.
    const TextSource* LanguageTexts() const { return module_.get(); }
    const LanguageModule* Module() const { return module_.get(); }

    // Copies `length` bytes from the start of the resource of type `typeName`
    // whose id is the low 16 bits of `id` into `destination`. 0, or -1 when
    // the resource is not found or cannot be loaded, or length is below 5.
    // With no module loaded the lookup fails. A resource shorter than
    // `length` is not copied at all (-1): nothing past its end is read.
    int32_t LoadFormResource(uint32_t id, const char* typeName, int32_t length,
                             uint8_t* destination) const;

private:
    std::unique_ptr<LanguageModule> module_;
};

}  // namespace vkb

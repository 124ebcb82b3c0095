#pragma once

#include <cstdint>

#include "interface/ccrc32.h"
#include "platform/text_source.h"

namespace vkb {

// Owns the one loaded language module.
class CResourceManager : public CCRC32 {
public:
    ~CResourceManager() override = default;

    // The loaded module's texts, or null while none is loaded.
    const TextSource* LanguageTexts() const { return nullptr; }

    // Copies `length` bytes from the start of the resource of type `typeName`
    // whose id is the low 16 bits of `id` into `destination`. 0, or -1 when
    // the resource is not found or cannot be loaded, or length is below 5.
    // With no module loaded the lookup fails.
    int32_t LoadFormResource(uint32_t id, const char* typeName, int32_t length,
                             uint8_t* destination) const {
        (void)id, (void)typeName, (void)length, (void)destination;
        return -1;
    }
};

}  // namespace vkb

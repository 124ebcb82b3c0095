#pragma once

#include "interface/ccrc32.h"
#include "platform/text_source.h"

namespace vkb {

// Owns the one loaded language module.
class CResourceManager : public CCRC32 {
public:
    ~CResourceManager() override = default;

    // The loaded module's texts, or null while none is loaded.
    const TextSource* LanguageTexts() const { return nullptr; }
};

}  // namespace vkb

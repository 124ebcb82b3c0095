/*
 * Copies the leading bytes of a form found in a language module, after checking the arguments, the
 * type name and the length.
 */
#include "platform/form_resource.h"

#include <cstring>

#include "platform/module_format.h"

namespace vkb {

int32_t LoadFormResource(const LanguageModule* module, uint32_t id, const char* typeName, int32_t length,
                         uint8_t* destination) {
    if (module == nullptr || typeName == nullptr || destination == nullptr) return -1;
    // The module holds resources of one type only.
    if (std::strcmp(typeName, module_format::kFormTypeName) != 0) return -1;
    const auto form = module->FindForm(static_cast<uint16_t>(id & 0xFFFF));
    // The minimum also rejects negative lengths, which the cast below would turn into huge ones.
    if (!form || length < 5) return -1;
    if (static_cast<uint64_t>(length) > form->size()) return -1;
    std::memcpy(destination, form->data(), static_cast<size_t>(length));
    return 0;
}

}  // namespace vkb

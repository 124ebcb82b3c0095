#pragma once

#include <cstdint>

#include "platform/language_module.h"

namespace vkb {

// Copies `length` bytes from the start of the resource of type `typeName`
// whose id is the low 16 bits of `id` into `destination`. 0, or -1 when the
// resource is not found or cannot be loaded, or length is below 5. With no
// module (null) the lookup fails. A resource shorter than `length` is not
// copied at all (-1): nothing past its end is read.
int32_t LoadFormResource(const LanguageModule* module, uint32_t id, const char* typeName, int32_t length,
                         uint8_t* destination);

}  // namespace vkb

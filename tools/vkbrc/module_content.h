#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "form_source.h"

namespace vkbrc {

// Everything one module holds, ordered by id so that the written file does
// not depend on the order in which sources were read.
struct ModuleContent {
    std::array<uint16_t, 4> fileVersion{};
    std::array<uint16_t, 4> productVersion{};
    std::map<uint16_t, std::string> strings;          // UTF-8, no NUL
    std::map<uint16_t, std::vector<uint8_t>> forms;   // HTML_FORM blocks
    std::map<uint16_t, FormSlotSizes> formSlotSizes;  // each form's slots
};

// The module file image (library/platform/module_format.h).
std::vector<uint8_t> WriteModule(const ModuleContent& content);

}  // namespace vkbrc

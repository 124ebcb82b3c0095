#pragma once

#include <cstdint>
#include <string>

namespace korbu {

// What a result code of the library means, in words for a terminal.
std::string ResultMessage(int32_t code);

}  // namespace korbu

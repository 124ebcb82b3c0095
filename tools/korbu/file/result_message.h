#pragma once

#include <cstdint>
#include <string>

namespace korbu {

// What a result code of the library's commands other than Open means, in
// words for a terminal: why an Open failed is the record's message.
std::string ResultMessage(int32_t code);

}  // namespace korbu

#pragma once

#include <cstdint>

namespace vkb {

class CExif;

// Runs one command of vkbBegin on the working object: bits 0-7 of the
// command word select the command, bits 8 and up are its options.
int32_t Dispatch(CExif& exif, uint32_t command, void* request);

}  // namespace vkb

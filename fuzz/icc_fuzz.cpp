// ICC profiles from any bytes. Every entry's raw bytes lie inside the
// profile, and a profile gives each field at most once.
#include <cstdint>
#include <iterator>

#include "metadata_fuzz.h"
#include "parsing/icc_fields.h"
#include "parsing/icc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    vkb_fuzz::MetadataCheck check(vkb::kIfdIccProfile, bytes, true);
    vkb::ReadIccProfile(bytes, nullptr, check);
    vkb_fuzz::Require(check.entries <= std::size(vkb::kIccFieldKeys));
    return 0;
}

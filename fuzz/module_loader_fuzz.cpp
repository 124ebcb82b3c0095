// libFuzzer target: the language module loader. Each input is tried as it
// stands, and again with its size field and trailer checksum made to fit,
// so that the index checks behind the checksum are reached too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/crc32_bzip2.h"
#include "platform/language_module.h"
#include "platform/module_format.h"

namespace {

// Touches every byte a loaded module hands out, so that a read outside the
// file or of uninitialised memory shows.
void Exercise(const vkb::LanguageModule& module) {
    volatile uint32_t sum = 0;
    for (const uint16_t id : module.StringIds()) {
        const std::string_view text = module.Find(id).value();
        for (const char c : text) sum = sum + static_cast<uint8_t>(c);
    }
    for (const uint16_t id : module.FormIds()) {
        const std::span<const uint8_t> form = module.FindForm(id).value();
        for (const uint8_t b : form) sum = sum + b;
    }
    // Ids the module lacks are answered without reading anything.
    if (module.Find(0xFFFF) && module.StringIds().back() != 0xFFFF) __builtin_trap();
    for (const uint16_t v : module.fileVersion()) sum = sum + v;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace mf = vkb::module_format;
    if (const auto module = vkb::LanguageModule::FromBytes({data, size})) Exercise(*module);

    if (size < mf::kHeaderSize + mf::kTrailerSize) return 0;
    std::vector<uint8_t> sealed(data, data + size);
    Put32(sealed, mf::kFileSizeAt, static_cast<uint32_t>(size));
    const size_t trailerAt = size - mf::kTrailerSize;
    Put32(sealed, trailerAt, vkb::Crc32Bzip2(std::span(sealed).first(trailerAt)));
    if (const auto module = vkb::LanguageModule::FromBytes(sealed)) Exercise(*module);
    return 0;
}

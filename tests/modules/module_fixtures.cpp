/*
 * Reads module files into memory and edits their little-endian fields in place. Reseal belongs
 * after the last edit, since it takes the size and checksum from the bytes as they then stand.
 */
#include "module_fixtures.h"

#include <fstream>
#include <iterator>
#include <span>

#include "platform/crc32_bzip2.h"
#include "platform/module_format.h"

namespace vkbtest {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, with no error raised here.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    bytes.at(at) = static_cast<uint8_t>(v);
    bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t{bytes.at(at + i)} << (8 * i);
    return v;
}

void Reseal(std::vector<uint8_t>& module) {
    namespace mf = vkb::module_format;
    // Written before the checksum is taken, which covers everything ahead of the trailer.
    PutLe32(module, mf::kFileSizeAt, static_cast<uint32_t>(module.size()));
    const size_t trailerAt = module.size() - mf::kTrailerSize;
    PutLe32(module, trailerAt, vkb::Crc32Bzip2(std::span(module).first(trailerAt)));
}

std::vector<uint8_t> TestModuleBytes() {
    return ReadFileBytes(VKB_TEST_MODULE);
}

}  // namespace vkbtest

/*
 * Lays out a small ELF image in memory from front to back: file header, section names, version
 * record, then three section headers. BuildElf notes each offset as the data is appended and fills
 * in the header fields once the offsets are known. Multi-byte fields go through Writer, which
 * applies the chosen byte order and grows the shared buffer as needed.
 */
#include "elf_builder.h"

#include <cstring>

#include "platform/version_stamp.h"

namespace vkbtest {

namespace {

class Writer {
public:
    Writer(std::vector<uint8_t>& out, bool big) : out_(out), big_(big) {}
    void Put(size_t at, uint64_t v, size_t width) {
        if (out_.size() < at + width) out_.resize(at + width, 0);
        for (size_t i = 0; i < width; ++i) {
            // For a width of 2, big-endian output shifts by 8 and then 0, little-endian by 0 and
            // then 8.
            const size_t shift = 8 * (big_ ? width - 1 - i : i);
            out_[at + i] = static_cast<uint8_t>(v >> shift);
        }
    }

private:
    std::vector<uint8_t>& out_;
    bool big_;
};

}  // namespace

ElfImage BuildElf(bool is64, bool bigEndian, uint16_t major, uint16_t minor, uint16_t build,
                  uint16_t revision) {
    ElfImage image;
    std::vector<uint8_t>& b = image.bytes;
    Writer w(b, bigEndian);
    const size_t headerSize = is64 ? 64 : 52;
    const size_t shentsize = is64 ? 64 : 40;
    const size_t word = is64 ? 8 : 4;
    b.assign(headerSize, 0);
    const uint8_t ident[] = {
        0x7F, 'E', 'L', 'F', static_cast<uint8_t>(is64 ? 2 : 1), static_cast<uint8_t>(bigEndian ? 2 : 1), 1};
    std::memcpy(b.data(), ident, sizeof ident);

    // The leading NUL is the empty name at 0, so ".shstrtab" starts at 1 and its NUL is at 10.
    const char names[] = "\0.shstrtab\0" VKB_VERSION_SECTION;  // ".vkb_version" at 11
    const size_t namesAt = headerSize;
    b.insert(b.end(), names, names + sizeof names);
    const size_t stampAt = b.size();
    const char magic[] = VKB_VERSION_MAGIC;
    b.insert(b.end(), magic, magic + sizeof magic);
    // The four nines fill the second half of the record, so a reader that takes the wrong half is
    // noticed.
    const uint16_t numbers[8] = {major, minor, build, revision, 9, 9, 9, 9};
    for (uint16_t n : numbers) {
        w.Put(b.size(), n, 2);
    }
    // Rounds up to a multiple of 8: 100 becomes 104, and 104 stays.
    const size_t tableAt = (b.size() + 7) & ~size_t{7};
    b.resize(tableAt, 0);

    // File header: e_shoff, e_shentsize, e_shnum, e_shstrndx.
    w.Put(is64 ? 0x28 : 0x20, tableAt, word);
    w.Put(is64 ? 0x3A : 0x2E, shentsize, 2);
    w.Put(is64 ? 0x3C : 0x30, 3, 2);
    w.Put(is64 ? 0x3E : 0x32, 1, 2);

    auto section = [&](size_t index, uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
        const size_t at = tableAt + index * shentsize;
        w.Put(at, name, 4);
        w.Put(at + 4, type, 4);
        w.Put(at + (is64 ? 0x18 : 0x10), offset, word);
        w.Put(at + (is64 ? 0x20 : 0x14), size, word);
        // The fields written end before the entry does; without this the last header would be cut
        // short.
        if (b.size() < at + shentsize) b.resize(at + shentsize, 0);
    };
    section(0, 0, 0, 0, 0);
    section(1, 1, 3, namesAt, sizeof names);              // SHT_STRTAB
    section(2, 11, 1, stampAt, sizeof(VkbVersionStamp));  // SHT_PROGBITS

    image.stampAt = stampAt;
    image.sectionHeadersAt = tableAt;
    image.sectionHeaderSize = shentsize;
    return image;
}

}  // namespace vkbtest

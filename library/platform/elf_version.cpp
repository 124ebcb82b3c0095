/*
 * Finds a named version section in an ELF file and takes four 16-bit numbers from it. The first 16
 * bytes settle the field offsets and the byte order, and everything after is read with those two
 * choices. The file header leads to the section header table and to the section that holds the
 * names. The walk then compares each candidate's name and decodes the stamp of the first one that
 * matches. Reads go through FileImage, so a range outside the file ends the search with nothing.
 */
#include "platform/elf_version.h"

#include <algorithm>
#include <cstring>

#include "platform/bounded_reader.h"
#include "platform/version_stamp.h"

namespace vkb {

namespace {

// Where the fields this reader needs lie, by ELF class.
struct ElfLayout {
    uint64_t headerSize;
    uint64_t shoffAt, shentsizeAt, shnumAt, shstrndxAt;  // in the file header
    uint64_t sectionHeaderSize;
    uint64_t nameAt, typeAt, offsetAt, sizeAt;  // in a section header
    bool wide;                                  // 64-bit offsets and sizes
};

constexpr ElfLayout kElf32 = {52, 0x20, 0x2E, 0x30, 0x32, 40, 0, 4, 0x10, 0x14, false};
constexpr ElfLayout kElf64 = {64, 0x28, 0x3A, 0x3C, 0x3E, 64, 0, 4, 0x18, 0x20, true};

constexpr uint32_t kSectionNoBits = 8;  // SHT_NOBITS: no bytes in the file
constexpr char kSectionName[] = VKB_VERSION_SECTION;

struct Section {
    uint32_t name;
    uint32_t type;
    uint64_t offset;
    uint64_t size;
};

// Widens a 32-bit field to 64 bits, so the callers handle both classes with the same arithmetic.
std::optional<uint64_t> Word(const BoundedReader& b, uint64_t at, bool wide) {
    if (wide) return b.U64At(at);
    const auto v = b.U32At(at);
    if (!v) return std::nullopt;
    return uint64_t{*v};
}

// The stride is the entry size the file states, while only the known header size is read. With a
// table at 1000 and entries of 64 bytes, index 3 is read at 1192.
std::optional<Section> ReadSection(FileImage& image, const ElfLayout& layout, Endian endian, uint64_t tableAt,
                                   uint64_t entrySize, uint32_t index) {
    const auto bytes = image.Read(tableAt + uint64_t{index} * entrySize, layout.sectionHeaderSize);
    if (!bytes) return std::nullopt;
    const BoundedReader h(*bytes, endian);
    const auto name = h.U32At(layout.nameAt);
    const auto type = h.U32At(layout.typeAt);
    const auto offset = Word(h, layout.offsetAt, layout.wide);
    const auto size = Word(h, layout.sizeAt, layout.wide);
    if (!name || !type || !offset || !size) return std::nullopt;
    return Section{*name, *type, *offset, *size};
}

}  // namespace

std::optional<VersionNumbers> ReadElfVersion(FileImage& image) {
    const auto ident = image.Read(0, 16);
    // The literal is split because a hex escape takes every hex digit after it, and the E of "ELF"
    // is one.
    if (!ident || std::memcmp(ident->data(),
                              "\x7f"
                              "ELF",
                              4) != 0)
        return std::nullopt;
    const uint8_t elfClass = (*ident)[4];
    const uint8_t elfData = (*ident)[5];
    // Class 1 is 32-bit and 2 is 64-bit; data 1 is little-endian and 2 is big-endian.
    if ((elfClass != 1 && elfClass != 2) || (elfData != 1 && elfData != 2)) return std::nullopt;
    const ElfLayout& layout = elfClass == 2 ? kElf64 : kElf32;
    const Endian endian = elfData == 2 ? Endian::kBig : Endian::kLittle;

    const auto headerBytes = image.Read(0, layout.headerSize);
    if (!headerBytes) return std::nullopt;
    const BoundedReader header(*headerBytes, endian);
    const auto tableAt = Word(header, layout.shoffAt, layout.wide);
    const auto entrySize = header.U16At(layout.shentsizeAt);
    const auto count = header.U16At(layout.shnumAt);
    const auto namesIndex = header.U16At(layout.shstrndxAt);
    if (!tableAt || !entrySize || !count || !namesIndex) return std::nullopt;
    // An offset of 0 means there is no section table. A count of 0 is refused as well, since no
    // names index is below it.
    if (*tableAt == 0 || *entrySize < layout.sectionHeaderSize || *namesIndex >= *count) return std::nullopt;

    const auto names = ReadSection(image, layout, endian, *tableAt, *entrySize, *namesIndex);
    if (!names || names->type == kSectionNoBits) return std::nullopt;

    for (uint32_t i = 0; i < *count; ++i) {
        const auto section = ReadSection(image, layout, endian, *tableAt, *entrySize, i);
        if (!section) return std::nullopt;
        if (section->type == kSectionNoBits || section->size < sizeof(VkbVersionStamp)) continue;
        // The first test keeps the subtraction from wrapping. The length includes the terminating
        // NUL, so a longer name that merely begins the same does not match.
        if (section->name > names->size || sizeof kSectionName > names->size - section->name) continue;
        const auto name = image.Read(names->offset + section->name, sizeof kSectionName);
        if (!name || std::memcmp(name->data(), kSectionName, sizeof kSectionName) != 0) continue;

        const auto stamp = image.Read(section->offset, sizeof(VkbVersionStamp));
        // Once the name has matched, an unreadable stamp or a wrong magic ends the search; later
        // sections are not tried.
        if (!stamp) return std::nullopt;
        const char magic[] = VKB_VERSION_MAGIC;
        if (std::memcmp(stamp->data(), magic, sizeof magic) != 0) return std::nullopt;
        const BoundedReader fields(*stamp, endian);
        VersionNumbers version{};
        for (size_t k = 0; k < 4; ++k)
            version[k] = *fields.U16At(offsetof(VkbVersionStamp, fileVersion) + 2 * k);
        return version;
    }
    return std::nullopt;
}

}  // namespace vkb

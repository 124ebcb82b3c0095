#include "platform/pe_version.h"

#include <vector>

#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint32_t kResourceTypeVersion = 16;         // RT_VERSION
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;  // VS_FIXEDFILEINFO.dwSignature
constexpr uint64_t kFixedInfoSize = 52;
constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint64_t kResourceLimit = 16u << 20;  // a resource section larger than this is refused
constexpr uint64_t kSectionLimit = 96;          // COFF allows at most 96 sections

struct SectionMap {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// The file range holding `length` bytes at `rva`, within one section's raw
// data.
std::optional<uint64_t> RvaToOffset(const std::vector<SectionMap>& sections, uint32_t rva, uint32_t length) {
    for (const SectionMap& s : sections) {
        if (rva < s.virtualAddress) continue;
        const uint64_t into = uint64_t{rva} - s.virtualAddress;
        if (into < s.rawSize && length <= s.rawSize - into) return uint64_t{s.rawOffset} + into;
    }
    return std::nullopt;
}

// One entry of a resource directory: its id (or name, high bit set) and its
// target (a sub-directory when the high bit is set).
struct DirectoryEntry {
    uint32_t nameOrId;
    uint32_t target;
};

// The entries of the resource directory at `at` (relative to the section).
std::optional<std::vector<DirectoryEntry>> ReadDirectory(const BoundedReader& rsrc, uint64_t at) {
    const auto named = rsrc.U16At(at + 12);
    const auto ids = rsrc.U16At(at + 14);
    if (!named || !ids) return std::nullopt;
    const uint32_t count = uint32_t{*named} + *ids;
    if (!rsrc.Holds(at + 16, uint64_t{count} * 8)) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t e = at + 16 + uint64_t{i} * 8;
        entries.push_back({*rsrc.U32At(e), *rsrc.U32At(e + 4)});
    }
    return entries;
}

// The sub-directory an entry leads to, or nothing when it is a leaf.
std::optional<uint64_t> SubDirectory(const DirectoryEntry& e) {
    if (!(e.target & kHighBit)) return std::nullopt;
    return uint64_t{e.target & ~kHighBit};
}

std::optional<VersionNumbers> FixedFileVersion(std::span<const uint8_t> info) {
    const BoundedReader b(info);
    // VS_FIXEDFILEINFO sits 32-bit aligned in VS_VERSIONINFO, after its key.
    for (uint64_t at = 0; b.Holds(at, kFixedInfoSize); at += 4) {
        if (*b.U32At(at) != kFixedInfoSignature) continue;
        const uint32_t high = *b.U32At(at + 8);
        const uint32_t low = *b.U32At(at + 12);
        return VersionNumbers{static_cast<uint16_t>(high >> 16), static_cast<uint16_t>(high),
                              static_cast<uint16_t>(low >> 16), static_cast<uint16_t>(low)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<VersionNumbers> ReadPeVersion(FileImage& image) {
    const auto dos = image.Read(0, 64);
    if (!dos || (*dos)[0] != 'M' || (*dos)[1] != 'Z') return std::nullopt;
    const uint32_t peAt = *BoundedReader(*dos).U32At(0x3C);

    const auto coffBytes = image.Read(peAt, 24);
    if (!coffBytes) return std::nullopt;
    const BoundedReader coff(*coffBytes);
    if (*coff.U32At(0) != 0x00004550) return std::nullopt;  // "PE\0\0"
    const uint16_t sectionCount = *coff.U16At(6);
    const uint16_t optionalSize = *coff.U16At(20);
    if (sectionCount > kSectionLimit) return std::nullopt;

    const uint64_t optionalAt = uint64_t{peAt} + 24;
    const auto optionalBytes = image.Read(optionalAt, optionalSize);
    if (!optionalBytes) return std::nullopt;
    const BoundedReader optional(*optionalBytes);
    const auto magic = optional.U16At(0);
    if (!magic || (*magic != 0x10B && *magic != 0x20B)) return std::nullopt;
    const uint64_t directoriesAt = *magic == 0x20B ? 112 : 96;
    const auto directoryCount = optional.U32At(directoriesAt - 4);
    const auto rsrcRva = optional.U32At(directoriesAt + 2 * 8);
    const auto rsrcSize = optional.U32At(directoriesAt + 2 * 8 + 4);
    if (!directoryCount || *directoryCount < 3 || !rsrcRva || !rsrcSize || *rsrcSize == 0)
        return std::nullopt;

    const auto sectionBytes = image.Read(optionalAt + optionalSize, uint64_t{sectionCount} * 40);
    if (!sectionBytes) return std::nullopt;
    const BoundedReader table(*sectionBytes);
    std::vector<SectionMap> sections;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t s = uint64_t{i} * 40;
        sections.push_back(
            {*table.U32At(s + 12), *table.U32At(s + 8), *table.U32At(s + 16), *table.U32At(s + 20)});
    }

    const auto rsrcAt = RvaToOffset(sections, *rsrcRva, *rsrcSize);
    if (!rsrcAt) return std::nullopt;
    const auto rsrcBytes = image.Read(*rsrcAt, *rsrcSize, kResourceLimit);
    if (!rsrcBytes) return std::nullopt;
    const BoundedReader rsrc(*rsrcBytes);

    // Three levels: type, then the resource's name or id, then its language.
    // The version resource is the first name and the first language found.
    const auto types = ReadDirectory(rsrc, 0);
    if (!types) return std::nullopt;
    std::optional<uint64_t> level = std::nullopt;
    for (const DirectoryEntry& e : *types)
        if (e.nameOrId == kResourceTypeVersion) level = SubDirectory(e);
    for (int depth = 0; depth < 2; ++depth) {
        if (!level) return std::nullopt;
        const auto entries = ReadDirectory(rsrc, *level);
        if (!entries || entries->empty()) return std::nullopt;
        const DirectoryEntry& first = entries->front();
        level = depth == 0 ? SubDirectory(first) : std::optional<uint64_t>(first.target);
        if (depth == 1 && (first.target & kHighBit)) return std::nullopt;
    }
    if (!level) return std::nullopt;

    const auto dataRva = rsrc.U32At(*level);
    const auto dataSize = rsrc.U32At(*level + 4);
    if (!dataRva || !dataSize) return std::nullopt;
    const auto dataAt = RvaToOffset(sections, *dataRva, *dataSize);
    if (!dataAt) return std::nullopt;
    const auto info = image.Read(*dataAt, *dataSize);
    if (!info) return std::nullopt;
    return FixedFileVersion(*info);
}

}  // namespace vkb

/*
 * Builds a small PE image in two steps: first the resource section in a buffer of its own, then
 * the headers that lead a reader to it. The section is appended last, so the headers must fill
 * exactly kRsrcAt bytes for its file offset to hold. The returned offsets let a test damage chosen
 * fields.
 */
#include "pe_builder.h"

#include "module_fixtures.h"

namespace vkbtest {

PeImage BuildPe(bool pe32Plus, uint16_t major, uint16_t minor, uint16_t build, uint16_t revision) {
    constexpr size_t kPeAt = 0x40;
    constexpr size_t kRsrcAt = 0x200;
    constexpr uint32_t kRsrcRva = 0x1000;
    // The fixed part, 112 or 96 bytes, plus 16 data directories of 8 bytes each.
    const size_t optionalSize = pe32Plus ? 240 : 224;
    // Skips the 4-byte signature and the 20-byte COFF header.
    const size_t optionalAt = kPeAt + 24;
    const size_t sectionAt = optionalAt + optionalSize;

    // Resource section: three directories, the data entry, the version data.
    std::vector<uint8_t> rsrc(0x60 + 92, 0);
    // A directory has a 16-byte header, with the count of id entries at 14, then 8 bytes an entry.
    // Two entries end at 0x20, where the next directory starts.
    PutLe16(rsrc, 14, 2);   // root: two id entries
    PutLe32(rsrc, 16, 14);  // RT_GROUP_ICON, leads to the same name directory
    // The top bit marks an offset to another directory; the language entry lacks it and so leads
    // to the data entry.
    PutLe32(rsrc, 20, 0x80000000u | 0x20);
    PutLe32(rsrc, 24, 16);  // RT_VERSION
    PutLe32(rsrc, 28, 0x80000000u | 0x20);
    PutLe16(rsrc, 0x20 + 14, 1);  // names: id 1
    PutLe32(rsrc, 0x20 + 16, 1);
    PutLe32(rsrc, 0x20 + 20, 0x80000000u | 0x38);
    PutLe16(rsrc, 0x38 + 14, 1);  // languages: Japanese, a leaf
    PutLe32(rsrc, 0x38 + 16, 0x0411);
    PutLe32(rsrc, 0x38 + 20, 0x50);
    // An RVA, unlike the section offsets above: 0x1060, which maps to 0x1060 - 0x1000 + 0x200 =
    // 0x260 in the file.
    PutLe32(rsrc, 0x50, kRsrcRva + 0x60);  // data entry: RVA, size
    PutLe32(rsrc, 0x50 + 4, 92);
    // VS_VERSIONINFO: length, value length, type, key, padding, fixed info.
    const size_t v = 0x60;
    PutLe16(rsrc, v, 92);
    PutLe16(rsrc, v + 2, 52);
    const char key[] = "VS_VERSION_INFO";
    // sizeof counts the ending zero, so 16 UTF-16 units run from 6 to 38, and padding to a
    // multiple of 4 puts the fixed info at 40.
    for (size_t i = 0; i < sizeof key; ++i) PutLe16(rsrc, v + 6 + 2 * i, static_cast<uint8_t>(key[i]));
    PutLe32(rsrc, v + 40, 0xFEEF04BD);
    PutLe32(rsrc, v + 44, 0x00010000);
    // Two 16-bit parts share a field, the major one high: 4 and 1600 give 0x00040640.
    PutLe32(rsrc, v + 48, uint32_t{major} << 16 | minor);
    PutLe32(rsrc, v + 52, uint32_t{build} << 16 | revision);
    PutLe32(rsrc, v + 56, 0x00070008);  // product version differs on purpose
    PutLe32(rsrc, v + 60, 0x00090000);

    PeImage image;
    image.bytes.assign(kRsrcAt, 0);
    image.bytes[0] = 'M';
    image.bytes[1] = 'Z';
    PutLe32(image.bytes, 0x3C, kPeAt);
    PutLe32(image.bytes, kPeAt, 0x00004550);
    PutLe16(image.bytes, kPeAt + 4, pe32Plus ? 0x8664 : 0x014C);
    PutLe16(image.bytes, kPeAt + 6, 1);
    PutLe16(image.bytes, kPeAt + 20, static_cast<uint16_t>(optionalSize));
    PutLe16(image.bytes, optionalAt, pe32Plus ? 0x20B : 0x10B);
    const size_t directories = optionalAt + (pe32Plus ? 112 : 96);
    PutLe32(image.bytes, directories - 4, 16);
    // Directory 2, the resource table, at 2 * 8 bytes.
    PutLe32(image.bytes, directories + 16, kRsrcRva);
    PutLe32(image.bytes, directories + 20, static_cast<uint32_t>(rsrc.size()));
    const char name[] = ".rsrc";
    for (size_t i = 0; i < 5; ++i) image.bytes[sectionAt + i] = static_cast<uint8_t>(name[i]);
    PutLe32(image.bytes, sectionAt + 8, static_cast<uint32_t>(rsrc.size()));
    PutLe32(image.bytes, sectionAt + 12, kRsrcRva);
    PutLe32(image.bytes, sectionAt + 16, static_cast<uint32_t>(rsrc.size()));
    PutLe32(image.bytes, sectionAt + 20, kRsrcAt);
    image.bytes.insert(image.bytes.end(), rsrc.begin(), rsrc.end());

    image.resourceSectionAt = kRsrcAt;
    image.resourceDirectoryAt = directories + 16;
    image.versionDataAt = kRsrcAt + v;
    return image;
}

}  // namespace vkbtest

// The version reader: ELF files with our version section, our modules, and
// PE files with a version resource. Anything else, and every damaged file,
// gives nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elf_builder.h"
#include "module_fixtures.h"
#include "pe_builder.h"
#include "platform/module_format.h"
#include "platform/version_info.h"
#include "platform/version_stamp.h"
#include "tiff_builder.h"

// This test program carries a version of its own, read back from
// /proc/self/exe: a real linker's ELF layout, not only the builder's.
VKB_VERSION_STAMP(9, 8, 7, 65000);

namespace {

using vkb::ReadVersionFromBytes;
using vkb::VersionNumbers;

// Feeds the version reader whole, cut and damaged files and expects either the exact four numbers
// or nothing. The builders return ELF and PE images together with the offsets of their parts, so a
// damage case can overwrite one field by position. Each such case starts from a fresh copy of a
// good image, so its single change accounts for the refusal. ReadVersionFromBytes works on bytes
// in memory, ReadFileVersion on a path.
TEST(VersionReader, ReadsTheStampOfARealProgram) {
    EXPECT_EQ(vkb::ReadFileVersion("/proc/self/exe"), (VersionNumbers{9, 8, 7, 65000}));
}

TEST(VersionReader, ReadsElfInEitherClassAndByteOrder) {
    for (bool is64 : {false, true}) {
        for (bool big : {false, true}) {
            const auto elf = vkbtest::BuildElf(is64, big, 4, 1600, 14032, 61010);
            EXPECT_EQ(ReadVersionFromBytes(elf.bytes), (VersionNumbers{4, 1600, 14032, 61010}))
                << "64-bit " << is64 << ", big-endian " << big;
        }
    }
}

TEST(VersionReader, CutOrDamagedElfGivesNothing) {
    const auto elf = vkbtest::BuildElf(true, false, 1, 2, 3, 4);
    // The loop stops one short of the full size, so even an image lacking just its last byte must
    // be refused.
    for (size_t n = 0; n < elf.bytes.size(); ++n) {
        const std::vector<uint8_t> cut(elf.bytes.begin(), elf.bytes.begin() + n);
        ASSERT_FALSE(ReadVersionFromBytes(cut)) << "cut at " << n;
    }
    struct Damage {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // The version section is header 2 of the table. The offsets below fit the 64-bit little-endian
    // image built above: 0x28 holds the section table's offset, so 0x7F in its byte 5 adds 0x7F <<
    // 40, and within a section header the name is at 0, the type at 4 and the file offset at 0x18.
    const size_t versionSection = elf.sectionHeadersAt + 2 * elf.sectionHeaderSize;
    const Damage damages[] = {
        {"a section table far away", 0x28 + 5, 0x7F},
        {"a names index past the count", 0x3E, 9},
        {"section headers smaller than the class's", 0x3A, 8},
        {"a name offset past the names", versionSection, 0xF0},
        {"a stamp offset past the end", versionSection + 0x18 + 3, 0x40},
        {"a stamp without its magic", elf.stampAt, 'X'},
        {"the section without file bytes", versionSection + 4, 8},
        {"an unknown class", 4, 3},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = elf.bytes;
        // Using at() makes an offset outside the image throw instead of writing past the vector.
        bytes.at(d.at) = d.value;
        EXPECT_FALSE(ReadVersionFromBytes(bytes)) << d.what;
    }
}

TEST(VersionReader, ReadsTheFileVersionOfPeFiles) {
    // The optional header of PE32+ is longer than that of PE32, so the data directories lie at
    // different offsets in the two forms.
    for (bool plus : {false, true}) {
        const auto pe = vkbtest::BuildPe(plus, 4, 1600, 14032, 64444);
        EXPECT_EQ(ReadVersionFromBytes(pe.bytes), (VersionNumbers{4, 1600, 14032, 64444}))
            << "PE32+ " << plus;
    }
}

TEST(VersionReader, CutOrDamagedPeGivesNothing) {
    const auto pe = vkbtest::BuildPe(false, 1, 2, 3, 4);
    for (size_t n = 0; n < pe.bytes.size(); ++n) {
        const std::vector<uint8_t> cut(pe.bytes.begin(), pe.bytes.begin() + n);
        ASSERT_FALSE(ReadVersionFromBytes(cut)) << "cut at " << n;
    }
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The resource tree starts here. The root directory has two entries and takes 16 + 2 * 8 =
    // 0x20 bytes; one-entry directories follow at 0x20 and 0x38, and the data entry at 0x50. The
    // second word of an entry is an offset from this start whose top bit marks a sub-directory, so
    // 0x80000000 leads back to the root.
    const size_t rsrc = pe.resourceSectionAt;
    const Damage damages[] = {
        {"e_lfanew past the end", 0x3C, 0xFFFFFFF0},
        {"no PE signature", 0x40, 0x00004551},
        {"a resource directory outside every section", pe.resourceDirectoryAt, 0x7FFF0000},
        {"a resource size past the section", pe.resourceDirectoryAt + 4, 0x10000},
        {"no resource directory", pe.resourceDirectoryAt + 4, 0},
        {"entry counts past the section", rsrc + 12, 0xFFFFFFFF},
        {"a type directory that is a leaf", rsrc + 28, 0x20},
        {"a sub-directory past the section", rsrc + 28, 0x8000FFF0},
        {"a name directory that loops to the root", rsrc + 0x20 + 20, 0x80000000},
        {"a language entry that is a directory", rsrc + 0x38 + 20, 0x80000000},
        {"a data entry past the section", rsrc + 0x38 + 20, 0x7FFFFFF0},
        {"version data outside every section", rsrc + 0x50, 0xF0000000},
        {"version data longer than the section", rsrc + 0x50 + 4, 0x1000},
        {"no fixed file information", pe.versionDataAt + 40, 0xFEEF04BC},
        {"no version type at all", rsrc + 24, 17},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = pe.bytes;
        vkbtest::PutLe32(bytes, d.at, d.value);
        EXPECT_FALSE(ReadVersionFromBytes(bytes)) << d.what;
    }
}

TEST(VersionReader, ReadsTheHeaderOfOurModules) {
    const std::vector<uint8_t> module = vkbtest::TestModuleBytes();
    EXPECT_EQ(ReadVersionFromBytes(module), (VersionNumbers{1, 2, 3, 65535}));
    std::vector<uint8_t> longer = module;
    longer.push_back(0);
    EXPECT_FALSE(ReadVersionFromBytes(longer)) << "a size field that is not the file's";
    // The version numbers are still intact in these bytes, yet a header without the rest of its
    // module gives nothing.
    const std::vector<uint8_t> header(module.begin(), module.begin() + vkb::module_format::kHeaderSize);
    EXPECT_FALSE(ReadVersionFromBytes(header));
}

TEST(VersionReader, OtherFilesCarryNoVersion) {
    // The text begins with the "MZ" of a PE file but ends long before 0x3C, where the offset of
    // the PE header would be.
    const std::string text = vkbtest::WriteTempFile("plain.txt", {'M', 'Z', 'h', 'i', '\n'});
    EXPECT_FALSE(vkb::ReadFileVersion(text));
    EXPECT_FALSE(vkb::ReadFileVersion(text + ".missing"));
    EXPECT_FALSE(vkb::ReadFileVersion("/proc/self"));
    EXPECT_FALSE(ReadVersionFromBytes({}));
    const std::string jpeg = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";
    EXPECT_FALSE(vkb::ReadFileVersion(jpeg));
}

}  // namespace

// The module loader: what a sound module holds, and that every damaged
// module is refused without reading outside the file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "module_fixtures.h"
#include "platform/language_module.h"
#include "platform/module_format.h"
#include "tiff_builder.h"

namespace {

namespace mf = vkb::module_format;
using vkb::LanguageModule;
using vkbtest::PutLe16;
using vkbtest::PutLe32;

std::string FormText(const LanguageModule& module, uint16_t id) {
    const auto form = module.FindForm(id);
    if (!form) return "<none>";
    return std::string(form->begin(), form->end());
}

TEST(LanguageModule, ServesStringsFormsAndVersions) {
    const auto module = LanguageModule::Load(VKB_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Find(1), "one");
    EXPECT_EQ(module->Find(0x0110), "Model");
    EXPECT_EQ(module->Find(65533), "deg ");
    EXPECT_EQ(module->Find(700), "back\\slash\ttab\nline");
    EXPECT_EQ(module->Find(800), "日本語");
    EXPECT_EQ(module->Find(900), "") << "an empty string exists";
    // An absent id yields no value, which differs from id 900 above, whose text exists and is
    // empty.
    EXPECT_FALSE(module->Find(2).has_value());
    EXPECT_FALSE(module->Find(65535).has_value());

    // The explicit lengths matter: built from a plain literal, the string would end at the first
    // zero byte. Here 6 characters and 10 zeros make 16 bytes, then 5 characters and 3 zeros make
    // 8, 24 in all.
    EXPECT_EQ(FormText(*module, 64000), std::string("<html>\0\0\0\0\0\0\0\0\0\0ab\ncd\0\0\0", 24));
    EXPECT_EQ(FormText(*module, 64001), std::string("xyz\0\0", 5));
    EXPECT_EQ(FormText(*module, 64002), "<none>");

    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(module->fileVersion(), (vkb::VersionNumbers{1, 2, 3, 65535}));
    EXPECT_EQ(module->productVersion(), (vkb::VersionNumbers{5, 6, 7, 8}));
}

// Every id of the shipped modules, present or not, against the module's own
// index read straight from the file: the lookup table's pages and slots
// must send each id to its own string and no other.
TEST(LanguageModule, EveryIdFindsTheStringItsIndexEntryNames) {
    for (const char* file : {"vkb4enu.dll", "vkb4jpn.dll"}) {
        const std::string path = std::string(VKB_BIN_DIR) + "/" + file;
        const std::vector<uint8_t> bytes = vkbtest::ReadFileBytes(path);
        const auto module = LanguageModule::Load(path);
        ASSERT_NE(module, nullptr) << file;
        // Reads n bytes, lowest first: 0x10 then 0x01 gives 0x10 | 0x0100 = 0x0110. A position
        // outside the file makes at() throw, which fails the test.
        auto le = [&](size_t at, size_t n) {
            uint32_t v = 0;
            for (size_t i = 0; i < n; ++i) v |= uint32_t{bytes.at(at + i)} << (8 * i);
            return v;
        };
        // One slot for each 16-bit id. An unset slot means the index lacks the id, while a set but
        // empty one means an empty string.
        std::vector<std::optional<std::string>> expected(65536);
        const uint32_t count = le(mf::kStringCountAt, 4);
        for (uint32_t i = 0; i < count; ++i) {
            // Entry i starts at 40 + 12 * i, so entry 2 is at 64. The id is at +0, the offset at
            // +4 and the length at +8; offsets count from the start of the file.
            const size_t entry = mf::kHeaderSize + size_t{i} * mf::kIndexEntrySize;
            const uint32_t offset = le(entry + 4, 4), length = le(entry + 8, 4);
            expected[le(entry, 2)] = std::string(bytes.begin() + offset, bytes.begin() + offset + length);
        }
        size_t found = 0;
        // The counter is wider than an id, because a 16-bit one would wrap from 65535 to 0 and the
        // loop would never end.
        for (uint32_t id = 0; id < 65536; ++id) {
            const auto text = module->Find(static_cast<uint16_t>(id));
            // Presence must agree before the texts are compared, as the dereference of
            // expected[id] below relies on it.
            ASSERT_EQ(text.has_value(), expected[id].has_value()) << file << ": id " << id;
            if (!text) continue;
            ASSERT_EQ(*text, *expected[id]) << file << ": id " << id;
            ++found;
        }
        // Two index entries with one id would share a slot in expected and leave found below
        // count, so equality also shows that the ids are distinct.
        EXPECT_EQ(found, count) << file;
        EXPECT_GT(count, 300u) << file << ": the shipped modules hold a few hundred strings";
    }
}

TEST(LanguageModule, RefusesEveryCutCopy) {
    const std::vector<uint8_t> module = vkbtest::TestModuleBytes();
    // Makes sure that the cuts fall beyond the header as well as inside it.
    ASSERT_GT(module.size(), mf::kHeaderSize);
    for (size_t n = 0; n < module.size(); ++n) {
        const std::vector<uint8_t> cut(module.begin(), module.begin() + n);
        EXPECT_EQ(LanguageModule::FromBytes(cut), nullptr) << "cut at " << n;
    }
    // The uncut bytes must load, or the refusals above would prove nothing about the cutting.
    EXPECT_NE(LanguageModule::FromBytes(module), nullptr);
}

// None of the three masks is zero, so the byte always changes: 0x4D becomes 0x4C, 0xCD or 0xB2.
// Each trial starts from a fresh copy, so damage never adds up or cancels out.
TEST(LanguageModule, RefusesEveryCorruptedByte) {
    const std::vector<uint8_t> module = vkbtest::TestModuleBytes();
    for (size_t at = 0; at < module.size(); ++at) {
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = module;
            damaged[at] ^= flip;
            ASSERT_EQ(LanguageModule::FromBytes(damaged), nullptr) << "byte " << at;
        }
    }
}

TEST(LanguageModule, RefusesAFileFromDisk) {
    EXPECT_EQ(LanguageModule::Load("/nonexistent/vkb4enu.dll"), nullptr);
    const std::string text = vkbtest::WriteTempFile("not_a_module.txt", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(LanguageModule::Load(text), nullptr);
    std::vector<uint8_t> cut = vkbtest::TestModuleBytes();
    cut.pop_back();
    EXPECT_EQ(LanguageModule::Load(vkbtest::WriteTempFile("cut.dll", cut)), nullptr);
}

// Damage that keeps the checksum sound, so that the structural checks alone
// must refuse it. Offsets: string index at 40, 12 bytes per entry (id,
// reserved, offset, length).
struct StructuralCase {
    const char* what;
    // A plain function pointer suffices, since the lambdas in the table capture nothing. It
    // changes the bytes in place and leaves the checksum stale until the caller reseals.
    void (*damage)(std::vector<uint8_t>&);
};

const size_t kFirstString = mf::kHeaderSize;
const size_t kSecondString = mf::kHeaderSize + mf::kIndexEntrySize;

// Several values are picked to wrap in 32-bit arithmetic. 0x40000000 entries of 12 bytes come to 0
// modulo 2^32, and an offset of 200 plus a length of 0xFFFFFFFF comes to 199, so bounds worked out
// in 32 bits would accept them.
const StructuralCase kStructuralCases[] = {
    {"a string count beyond the file", [](auto& m) { PutLe32(m, mf::kStringCountAt, 0x40000000); }},
    {"a form count beyond the file", [](auto& m) { PutLe32(m, mf::kFormCountAt, 0xFFFFFFFF); }},
    {"counts that overflow when added",
     [](auto& m) {
         PutLe32(m, mf::kStringCountAt, 0xFFFFFFFF);
         PutLe32(m, mf::kFormCountAt, 0xFFFFFFFF);
     }},
    {"an offset past the end", [](auto& m) { PutLe32(m, kFirstString + 4, 0xFFFFFFF0); }},
    {"a length past the end", [](auto& m) { PutLe32(m, kFirstString + 8, 0xFFFFFFFF); }},
    {"a string inside the index", [](auto& m) { PutLe32(m, kFirstString + 4, mf::kHeaderSize); }},
    {"a string over the trailer",
     [](auto& m) {
         // In a 200-byte module the string would cover bytes 194 to 197, while the trailer begins
         // at 196: it stays inside the file yet overlaps the checksum by two bytes.
         PutLe32(m, kFirstString + 4, static_cast<uint32_t>(m.size() - 6));
         PutLe32(m, kFirstString + 8, 4);
     }},
    {"ids out of order", [](auto& m) { PutLe16(m, kFirstString, 0x9000); }},
    {"an id given twice", [](auto& m) { PutLe16(m, kSecondString, 1); }},
    {"reserved index bytes set", [](auto& m) { PutLe16(m, kFirstString + 2, 1); }},
    {"reserved header bytes set", [](auto& m) { PutLe32(m, mf::kReservedAt, 1); }},
    {"a NUL inside a string", [](auto& m) { m[vkbtest::GetLe32(m, kFirstString + 4)] = 0; }},
    {"a wrong magic", [](auto& m) { m[0] = 'X'; }},
};

TEST(LanguageModule, RefusesStructuralDamageUnderASoundChecksum) {
    for (const StructuralCase& c : kStructuralCases) {
        std::vector<uint8_t> module = vkbtest::TestModuleBytes();
        c.damage(module);
        // Must follow the damage, since the checksum has to cover the changed bytes.
        vkbtest::Reseal(module);
        EXPECT_EQ(LanguageModule::FromBytes(module), nullptr) << c.what;
    }
    // The reseal itself keeps a sound module sound.
    std::vector<uint8_t> module = vkbtest::TestModuleBytes();
    vkbtest::Reseal(module);
    // If Reseal spoiled the checksum, every case above would pass for the wrong reason; this load
    // rules that out.
    EXPECT_NE(LanguageModule::FromBytes(module), nullptr);
}

TEST(LanguageModule, TheSizeFieldCannotHideAppendedBytes) {
    // A module with bytes appended and the size field adjusted but the old
    // checksum in place is still refused.
    std::vector<uint8_t> module = vkbtest::TestModuleBytes();
    // Inserting before the last four bytes keeps the old checksum in its place at the end of the
    // file.
    module.insert(module.end() - 4, 0x00);
    // The size is taken after the insertion, so the field agrees with the longer file. Without a
    // Reseal, the stored checksum still belongs to the shorter one.
    PutLe32(module, mf::kFileSizeAt, static_cast<uint32_t>(module.size()));
    EXPECT_EQ(LanguageModule::FromBytes(module), nullptr);
}

}  // namespace

/*
 * Turns the bytes of a module file into lookups by 16-bit id. Both factories fill bytes_ and then
 * run Parse, which checks the layout, fills the two indexes and the string table, and must succeed
 * before the object is handed out. Strings are then found through the page table and forms by
 * binary search. Results are views into bytes_, so they are valid only while the module lives.
 */
#include "platform/language_module.h"

#include <algorithm>

#include "platform/bounded_reader.h"
#include "platform/crc32_bzip2.h"
#include "platform/module_format.h"

namespace vkb {

namespace mf = module_format;

std::unique_ptr<LanguageModule> LanguageModule::Load(const std::string& path, FileIdentity* identity) {
    auto bytes = ReadWholeFile(path, mf::kMaxFileSize, identity);
    if (!bytes) return nullptr;
    // The constructor is private, so std::make_unique could not call it. If Parse fails, the
    // half-filled object is freed here and the caller gets null.
    std::unique_ptr<LanguageModule> module(new LanguageModule);
    module->bytes_ = std::move(*bytes);
    if (!module->Parse()) return nullptr;
    return module;
}

std::unique_ptr<LanguageModule> LanguageModule::FromBytes(std::span<const uint8_t> bytes) {
    // Checked before the copy, so an oversized buffer costs no allocation.
    if (bytes.size() > mf::kMaxFileSize) return nullptr;
    std::unique_ptr<LanguageModule> module(new LanguageModule);
    module->bytes_.assign(bytes.begin(), bytes.end());
    if (!module->Parse()) return nullptr;
    return module;
}

namespace {

// Reads `count` index entries at `at`; every block must lie within
// [dataStart, dataEnd) and the ids must ascend strictly.
template <typename Block>
bool ReadIndex(const BoundedReader& file, uint64_t at, uint32_t count, uint64_t dataStart, uint64_t dataEnd,
               std::vector<Block>& index) {
    index.clear();
    index.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = at + uint64_t{i} * mf::kIndexEntrySize;
        const auto id = file.U16At(entry);
        const auto reserved = file.U16At(entry + 2);
        const auto offset = file.U32At(entry + 4);
        const auto length = file.U32At(entry + 8);
        if (!id || !reserved || !offset || !length || *reserved != 0) return false;
        // The length is compared with the room left after the offset, because offset + length
        // could wrap in 32 bits. An empty block may start exactly at dataEnd.
        if (*offset < dataStart || *offset > dataEnd || *length > dataEnd - *offset) return false;
        // Strict order rules out duplicates and is what the binary search in FindBlock relies on.
        if (!index.empty() && index.back().id >= *id) return false;
        index.push_back(Block{*id, *offset, *length});
    }
    return true;
}

}  // namespace

bool LanguageModule::Parse() {
    const BoundedReader file(bytes_);
    const auto magic = file.BytesAt(0, mf::kMagic.size());
    if (!magic || !std::equal(magic->begin(), magic->end(), mf::kMagic.begin())) return false;
    if (file.size() < mf::kHeaderSize + mf::kTrailerSize) return false;

    const auto declaredSize = file.U32At(mf::kFileSizeAt);
    const auto stringCount = file.U32At(mf::kStringCountAt);
    const auto formCount = file.U32At(mf::kFormCountAt);
    const auto reserved = file.U32At(mf::kReservedAt);
    if (!declaredSize || !stringCount || !formCount || !reserved) return false;
    if (*declaredSize != file.size() || *reserved != 0) return false;

    // The trailer vouches for every byte before it: a module damaged
    // anywhere is refused as a whole.
    const uint64_t trailerAt = file.size() - mf::kTrailerSize;
    const auto stored = file.U32At(trailerAt);
    if (!stored || *stored != Crc32Bzip2(std::span(bytes_).first(trailerAt))) return false;

    // Counts are limited by the file itself before anything is sized by them.
    const uint64_t indexRoom = trailerAt - mf::kHeaderSize;
    // Added in 64 bits, since two large 32-bit counts could wrap to a small sum. In a 100-byte
    // file the trailer is at 96, which leaves 56 bytes for indexes, so at most 4 entries pass.
    // With 2 strings and 1 form, the form index starts at 64 and the data at 76.
    const uint64_t entries = uint64_t{*stringCount} + *formCount;
    if (entries > indexRoom / mf::kIndexEntrySize) return false;
    const uint64_t formIndexAt = mf::kHeaderSize + uint64_t{*stringCount} * mf::kIndexEntrySize;
    const uint64_t dataStart = mf::kHeaderSize + entries * mf::kIndexEntrySize;

    if (!ReadIndex(file, mf::kHeaderSize, *stringCount, dataStart, trailerAt, strings_) ||
        !ReadIndex(file, formIndexAt, *formCount, dataStart, trailerAt, forms_))
        return false;

    // A string is a NUL-terminated text to its readers: none may hold a NUL.
    for (const Block& s : strings_) {
        const uint8_t* text = bytes_.data() + s.offset;
        if (std::memchr(text, 0, s.length) != nullptr) return false;
    }

    // Needs the checked strings_, as the slots copy their offsets and lengths.
    BuildStringTable();

    for (size_t i = 0; i < 4; ++i) {
        // Dereferenced without a test because the size check above guarantees a whole header.
        fileVersion_[i] = *file.U16At(mf::kFileVersionAt + 2 * i);
        productVersion_[i] = *file.U16At(mf::kProductVersionAt + 2 * i);
    }
    return true;
}

std::optional<std::span<const uint8_t>> LanguageModule::FindBlock(const std::vector<Block>& index,
                                                                  uint16_t id) const {
    const auto it = std::lower_bound(index.begin(), index.end(), id,
                                     [](const Block& b, uint16_t key) { return b.id < key; });
    if (it == index.end() || it->id != id) return std::nullopt;
    return std::span(bytes_).subspan(it->offset, it->length);
}

void LanguageModule::BuildStringTable() {
    // The pages in use are numbered first, so that the slots are made in
    // one allocation.
    stringPages_.fill(kNoPage);
    uint16_t pages = 0;
    for (const Block& s : strings_) {
        uint16_t& page = stringPages_[s.id >> kPageBits];
        // There are only 1024 runs of 64 ids, so a page number never reaches kNoPage.
        if (page == kNoPage) page = pages++;
    }
    stringSlots_.assign(size_t{pages} * kPageSlots, StringSlot{});
    // Id 271 belongs to run 4 (271 >> 6) and slot 15 (271 & 63) of that run's page. The length is
    // stored plus one, so an empty string gives 1 and stays distinct from an unused slot.
    for (const Block& s : strings_)
        stringSlots_[size_t{stringPages_[s.id >> kPageBits]} * kPageSlots + (s.id & (kPageSlots - 1))] = {
            s.offset, s.length + 1};
}

std::optional<std::string_view> LanguageModule::Find(uint16_t id) const {
    const uint16_t page = stringPages_[id >> kPageBits];
    if (page == kNoPage) return std::nullopt;
    const StringSlot slot = stringSlots_[size_t{page} * kPageSlots + (id & (kPageSlots - 1))];
    if (slot.lengthPlusOne == 0) return std::nullopt;
    // The view has no NUL after it: the next byte belongs to whatever follows in the file.
    return std::string_view(reinterpret_cast<const char*>(bytes_.data() + slot.offset),
                            slot.lengthPlusOne - 1);
}

// Parse refuses a module with a NUL inside a string: each string is its
// text whole.
std::optional<std::string_view> LanguageModule::FindText(uint16_t id) const {
    return Find(id);
}

std::optional<std::span<const uint8_t>> LanguageModule::FindForm(uint16_t id) const {
    return FindBlock(forms_, id);
}

}  // namespace vkb

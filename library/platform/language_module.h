#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_source.h"

namespace vkb {

// The four 16-bit numbers of a version: major, minor, build, revision.
using VersionNumbers = std::array<uint16_t, 4>;

// A loaded language module (module_format.h): its strings by id and its
// HTML_FORM blocks by id, all served from one copy of the file. A module is
// accepted only when its header, both indexes, every block and its trailer
// checksum are sound, so that nothing read later can lie outside the file.
//
// A loaded module never changes: every member function is const and reads
// only, so one module may serve any number of threads at once (contexts
// that load the same file share it, module_registry.h).
class LanguageModule final : public TextSource {
public:
    // Reads and checks the module file at `path` (UTF-8). Null when the file
    // cannot be read or is not a sound module. With `identity`, also the
    // identity of the file the bytes were read from.
    static std::unique_ptr<LanguageModule> Load(const std::string& path, FileIdentity* identity = nullptr);
    // The same for a module already in memory (the bytes are copied).
    static std::unique_ptr<LanguageModule> FromBytes(std::span<const uint8_t> bytes);

    std::optional<std::string_view> Find(uint16_t id) const override;
    std::optional<std::string_view> FindText(uint16_t id) const override;
    // The HTML_FORM block with this id, or nothing.
    std::optional<std::span<const uint8_t>> FindForm(uint16_t id) const;

    const VersionNumbers& fileVersion() const { return fileVersion_; }
    const VersionNumbers& productVersion() const { return productVersion_; }
    size_t stringCount() const { return strings_.size(); }
    size_t formCount() const { return forms_.size(); }
    // The ids the module holds, ascending.
    std::vector<uint16_t> StringIds() const { return Ids(strings_); }
    std::vector<uint16_t> FormIds() const { return Ids(forms_); }

private:
    struct Block {
        uint16_t id;
        uint32_t offset;
        uint32_t length;
    };

    LanguageModule() = default;
    bool Parse();
    template <typename Index>
    static std::vector<uint16_t> Ids(const Index& index) {
        std::vector<uint16_t> ids;
        ids.reserve(index.size());
        for (const auto& block : index) ids.push_back(block.id);
        return ids;
    }
    std::optional<std::span<const uint8_t>> FindBlock(const std::vector<Block>& index, uint16_t id) const;

    // The string lookup table: Find runs for every entry of every Open,
    // most of them twice, so an id leads to its string in two steps, each
    // a single read of memory (the slot holds where the string lies). The
    // ids a module holds lie in short runs (the tag numbers of each
    // directory, the value texts at the top), so the table holds a page of
    // 64 slots (512 bytes) for each run of 64 ids in use: a few hundred
    // strings take some 30 pages, made at once when the module loads.
    static constexpr unsigned kPageBits = 6;
    static constexpr size_t kPageSlots = size_t{1} << kPageBits;
    static constexpr uint16_t kNoPage = 0xFFFF;
    void BuildStringTable();

    std::vector<uint8_t> bytes_;
    VersionNumbers fileVersion_{};
    VersionNumbers productVersion_{};
    std::vector<Block> strings_;
    // The page of each run of ids, or kNoPage.
    std::array<uint16_t, (size_t{1} << 16) / kPageSlots> stringPages_{};
    struct StringSlot {
        uint32_t offset = 0;
        uint32_t lengthPlusOne = 0;  // 0 for no string
    };
    std::vector<StringSlot> stringSlots_;  // kPageSlots per page
    std::vector<Block> forms_;
};

}  // namespace vkb

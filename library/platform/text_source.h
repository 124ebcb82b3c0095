#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vkb {

// The texts of a language module by 16-bit string id: tag names under the
// tag number (the names of an RW2 file's own IFD0 tags under 0xF000 plus
// theirs), value texts and text pieces under ids 65240 to 65535.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The string with this id (UTF-8), or nothing when the module lacks it.
    virtual std::optional<std::string_view> Find(uint16_t id) const = 0;
    // The same string up to its first NUL, as a zero-terminated resource
    // string reads: what the value texts are made of. A module that knows
    // where its strings' NULs lie answers without a search.
    virtual std::optional<std::string_view> FindText(uint16_t id) const {
        const auto text = Find(id);
        if (!text) return text;
        return text->substr(0, std::min(text->find('\0'), text->size()));
    }
};

}  // namespace vkb

#pragma once

// Fixtures of the rendering tests: a language module as a small map of
// texts, converted value arrays as the walk builds them, and one call that
// renders an entry into a std::string.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exif/entry.h"
#include "exif/value_array.h"
#include "platform/text_source.h"
#include "rendering/bounded_text.h"
#include "rendering/render_value.h"

namespace vkbtest {

// Every id has the text "T<id>" unless it was set or removed, so that the
// expected texts name the ids they come from.
class FakeTexts : public vkb::TextSource {
public:
    FakeTexts& Set(uint16_t id, std::string text) {
        texts_[id] = std::move(text);
        missing_.erase(id);
        return *this;
    }
    FakeTexts& Remove(uint16_t id) {
        missing_.insert(id);
        return *this;
    }
    std::optional<std::string_view> Find(uint16_t id) const override {
        if (missing_.count(id)) return std::nullopt;
        auto it = texts_.find(id);
        if (it == texts_.end()) it = texts_.emplace(id, "T" + std::to_string(id)).first;
        return std::string_view(it->second);
    }

private:
    mutable std::map<uint16_t, std::string> texts_;
    std::set<uint16_t> missing_;
};

inline std::string T(uint16_t id) {
    return "T" + std::to_string(id);
}

// Bytes as the walk converts them: the bytes read, then a NUL; `count` may
// claim more than were read (the rest reads as zero).
inline vkb::ValueArray ByteValues(std::string_view bytes, std::optional<uint32_t> count = {}) {
    vkb::ValueArray v;
    v.Reset(vkb::ValueArray::Shape::kBytes, count.value_or(static_cast<uint32_t>(bytes.size())));
    std::vector<uint8_t> terminated(bytes.begin(), bytes.end());
    terminated.push_back(0);
    v.AssignBytes(terminated);
    return v;
}

inline vkb::ValueArray WordValues(const std::vector<uint32_t>& words, std::optional<uint32_t> count = {}) {
    vkb::ValueArray v;
    v.Reset(vkb::ValueArray::Shape::kWords, count.value_or(static_cast<uint32_t>(words.size())));
    v.AssignWords(words);
    return v;
}

inline vkb::ValueArray PairValues(const std::vector<std::pair<uint32_t, uint32_t>>& pairs,
                                  std::optional<uint32_t> count = {}) {
    vkb::ValueArray v;
    v.Reset(vkb::ValueArray::Shape::kPairs, count.value_or(static_cast<uint32_t>(pairs.size())));
    std::vector<uint32_t> words;
    for (const auto& [n, d] : pairs) {
        words.push_back(n);
        words.push_back(d);
    }
    v.AssignWords(words);
    return v;
}

inline vkb::ValueArray SignedPairValues(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    std::vector<std::pair<uint32_t, uint32_t>> words;
    for (const auto& [n, d] : pairs) words.emplace_back(static_cast<uint32_t>(n), static_cast<uint32_t>(d));
    return PairValues(words);
}

struct RenderOptions {
    bool noUnits = false;
    vkb::IfdKind directory = vkb::kIfdExif;
    vkb::ByteOrder order = vkb::ByteOrder::kLittle;  // the file's
};

// Renders one entry whose count is the array's count.
inline std::string Render(uint16_t tag, uint16_t type, vkb::ValueArray& values, const vkb::TextSource& texts,
                          RenderOptions options = {}) {
    auto out = std::make_unique<vkb::ValueText>();
    const vkb::RenderFacts facts{options.directory, tag,          type, static_cast<int32_t>(values.count()),
                                 options.noUnits,   options.order};
    vkb::RenderValue(facts, &values, texts, *out);
    return std::string(out->view());
}

inline std::string Render(uint16_t tag, uint16_t type, vkb::ValueArray&& values, const vkb::TextSource& texts,
                          RenderOptions options = {}) {
    return Render(tag, type, values, texts, options);
}

inline std::string Render(uint16_t tag, uint16_t type, vkb::ValueArray&& values, RenderOptions options = {}) {
    FakeTexts texts;
    return Render(tag, type, values, texts, options);
}

}  // namespace vkbtest

#include "writers/html_escape.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vkb {

namespace {

struct EntityPair {
    char character;
    std::string_view entity;
};

// The characters that markup gives a meaning, and nothing else: every other
// character of a value is shown exactly as the listing shows it.
constexpr std::array<EntityPair, 4> kEntities = {{
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'"', "&quot;"},
}};

// An attribute may be quoted with apostrophes as well.
constexpr std::array<EntityPair, 5> kAttributeEntities = {{
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'"', "&quot;"},
    {'\'', "&#39;"},
}};

template <size_t N>
std::string Escaped(std::string_view text, const std::array<EntityPair, N>& entities) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto pair = std::find_if(entities.begin(), entities.end(),
                                       [c](const EntityPair& p) { return p.character == c; });
        if (pair != entities.end()) {
            out.append(pair->entity);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

void EscapeHtml(std::string& text) {
    text = Escaped(text, kEntities);
}

std::string EscapeAttribute(std::string_view text) {
    return Escaped(text, kAttributeEntities);
}

}  // namespace vkb

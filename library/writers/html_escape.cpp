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

}  // namespace

void EscapeHtml(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto pair = std::find_if(kEntities.begin(), kEntities.end(),
                                       [c](const EntityPair& p) { return p.character == c; });
        if (pair != kEntities.end()) {
            out.append(pair->entity);
        } else {
            out.push_back(c);
        }
    }
    text = std::move(out);
}

}  // namespace vkb

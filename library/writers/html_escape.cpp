#include "writers/html_escape.h"

#include <array>
#include <string_view>

namespace vkb {

namespace {

struct EntityPair {
    std::string_view character;
    std::string_view entity;
};

// In this order: "&" first, so that the ampersands of inserted entities are
// not escaped again.
constexpr std::array<EntityPair, 8> kEntities = {{
    {"&", "&amp;"},
    {"\"", "&quot;"},
    {"<", "&lt;"},
    {">", "&gt;"},
    {"^", "&circ;"},
    {"~", "&tilde;"},
    {"|", "&zwnj;"},
    {"-", "&ndash;"},
}};

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    size_t at = text.find(from);
    if (at == std::string::npos) return;
    out.reserve(text.size());
    for (; at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

}  // namespace

void EscapeHtml(std::string& text) {
    for (const EntityPair& pair : kEntities) ReplaceAll(text, pair.entity, pair.character);
    for (const EntityPair& pair : kEntities) ReplaceAll(text, pair.character, pair.entity);
}

}  // namespace vkb

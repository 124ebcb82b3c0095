/*
 * Escapes a path byte by byte, with a table built at compile time telling which bytes pass through
 * unchanged.
 */
#include "writers/url_path.h"

#include <array>
#include <cstdint>

namespace vkb {

namespace {

constexpr std::string_view kKept = "-._~!$&'()*+,;=@/";

// Which bytes a path keeps as they are.
constexpr std::array<bool, 256> MakeKeptTable() {
    std::array<bool, 256> kept{};
    for (int c = '0'; c <= '9'; ++c) kept[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) kept[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) kept[c] = true;
    for (const char c : kKept) kept[static_cast<uint8_t>(c)] = true;
    return kept;
}

constexpr std::array<bool, 256> kKeptBytes = MakeKeptTable();

}  // namespace

std::string PercentEncodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        // A plain char may be signed, so a byte such as 0xE9 would otherwise index the table below
        // zero.
        const auto byte = static_cast<uint8_t>(c);
        if (kKeptBytes[byte]) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High half first: a space, 0x20, becomes "%20".
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

}  // namespace vkb

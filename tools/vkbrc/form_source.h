#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vkbrc {

inline constexpr int kFormSlots = 11;

// The size of each slot's segment in a compiled template, 0 for the slots
// without one: what a client must send to install the template.
using FormSlotSizes = std::array<uint32_t, kFormSlots>;

struct CompiledForm {
    std::vector<uint8_t> block;  // the segments back to back
    FormSlotSizes slotSizes{};
};

// Compiles the source of a page template into its HTML_FORM block.
//
// The source is marker lines "@@slot K SIZE" (K the slot 0 to 10, in
// ascending order; SIZE the segment's bytes in the module, its zero byte and
// padding included), each followed by the lines of its segment's text. The
// text is those lines joined with "\n", without the line break that ends
// the last of them; it is written, then zero bytes up to SIZE. Slots without
// a marker are empty and take no bytes. Throws CompileError naming `fileName`
// (and the slot, text length and SIZE) when a text with its zero byte does
// not fit or holds a zero byte, or a marker is malformed or out of order.
CompiledForm CompileFormSource(std::string_view source, const std::string& fileName);

// The block alone.
std::vector<uint8_t> CompileForm(std::string_view source, const std::string& fileName);

}  // namespace vkbrc

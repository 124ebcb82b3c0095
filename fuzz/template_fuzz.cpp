// Page templates from any bytes: eleven part sizes, then the template. A
// template that passes both checks is filled slot by slot with the arguments
// the writers give each slot; filling must never read an argument that is
// not there.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "writers/page_template.h"

namespace {

using vkb::FormatArg;

std::vector<FormatArg> ArgumentsOf(int slot, bool office) {
    const FormatArg text = FormatArg::Text("text<&>");
    const FormatArg number = FormatArg::Number(0x8769);
    switch (slot) {
        case vkb::kSlotRow:
            return {text, number, text, text};
        case vkb::kSlotThumbnail:
            return {number, text, text, number};
        case vkb::kSlotHeader:
        case vkb::kSlotProperty:
            return {text, text};
        case vkb::kSlotColumnHeadings:
        case vkb::kSlotCustomProperty:
            return std::vector<FormatArg>(4, text);
        case vkb::kSlotDocumentProperty:
            return std::vector<FormatArg>(3, text);
        case vkb::kSlotPage:
            return std::vector<FormatArg>(office ? vkb::kOfficePagePlaceholders : vkb::kHtmlPagePlaceholders,
                                          text);
        default:
            return {text};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vkb::TemplateSizes sizes{};
    if (size < 2 * sizes.size()) return 0;
    // Sizes as 16-bit numbers, so that inputs can make them add up.
    for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = data[2 * i] | data[2 * i + 1] << 8;
    const std::string buffer(reinterpret_cast<const char*>(data) + 2 * sizes.size(), size - 2 * sizes.size());
    int64_t sum = 0;
    for (int32_t s : sizes) sum += s;
    if (sum != static_cast<int64_t>(buffer.size())) return 0;
    // Every segment ends with a zero byte, as the install step demands first.
    int64_t end = 0;
    for (int32_t s : sizes) {
        end += s;
        if (s != 0 && buffer[static_cast<size_t>(end - 1)] != '\0') return 0;
    }
    if (!vkb::CheckTemplate(buffer, sizes) || !vkb::ParseTemplateStrictly(buffer, sizes)) return 0;

    vkb::PageTemplate page;
    page.buffer = std::make_unique<char[]>(buffer.size());
    std::memcpy(page.buffer.get(), buffer.data(), buffer.size());
    page.length = buffer.size();
    page.sizes = sizes;
    const bool office = page.IsOfficeForm();
    if (!office && !page.IsHtmlForm()) return 0;
    std::string out;
    for (int slot = 0; slot < vkb::kTemplateSlots; ++slot) {
        if (sizes[slot] == 0) continue;
        const auto args = ArgumentsOf(slot, office);
        vkb::FillSegment(out, page.Segment(slot), args);
    }
    return 0;
}

#include "text_listing.h"

#include <algorithm>
#include <string_view>

#include "display_width.h"
#include "vkbcore.h"

namespace korbu {

namespace {

constexpr size_t kNameColumnLimit = 40;

// Appends `text` with its line breaks and tabs shown as blanks; each is
// one column, as the blank is, so widths need no copy of the text.
void AppendOnOneLine(std::string& out, std::string_view text) {
    const size_t at = out.size();
    out += text;
    for (size_t i = at; i < out.size(); ++i)
        if (out[i] == '\n' || out[i] == '\r' || out[i] == '\t') out[i] = ' ';
}

// `text` on one line, then blanks up to `width` columns.
void AppendPadded(std::string& out, std::string_view text, size_t width) {
    const size_t have = DisplayWidth(text);
    AppendOnOneLine(out, text);
    if (have < width) out.append(width - have, ' ');
}

}  // namespace

std::string KindName(uint32_t kind) {
    switch (kind) {
        case VKB_KIND_TIFF: return "Tiff";
        case VKB_KIND_THUMBNAIL: return "Thumbnail";
        case VKB_KIND_EXIF: return "Exif";
        case VKB_KIND_GPS: return "GPS";
        case VKB_KIND_INTEROPERABILITY: return "Interop";
        default: return std::to_string(kind);
    }
}

std::string FormatListing(const std::vector<TextRow>& rows) {
    size_t kindWidth = DisplayWidth("Kind");
    size_t nameWidth = DisplayWidth("Name");
    for (const TextRow& row : rows) {
        kindWidth = std::max(kindWidth, KindName(row.kind).size());
        nameWidth = std::max(nameWidth, std::min(kNameColumnLimit, DisplayWidth(row.name)));
    }
    std::string out;
    AppendPadded(out, "Kind", kindWidth);
    out += "  Tag     ";
    AppendPadded(out, "Name", nameWidth);
    out += "  Value\n";
    for (const TextRow& row : rows) {
        static constexpr char kDigits[] = "0123456789abcdef";
        const char tag[6] = {'0', 'x', kDigits[row.tag >> 12], kDigits[(row.tag >> 8) & 0xF],
                             kDigits[(row.tag >> 4) & 0xF], kDigits[row.tag & 0xF]};
        AppendPadded(out, KindName(row.kind), kindWidth);
        out += "  ";
        out.append(tag, sizeof tag);
        out += "  ";
        AppendPadded(out, row.name, nameWidth);
        out += "  ";
        AppendOnOneLine(out, row.value);
        // No trailing blanks on rows whose value is empty.
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

}  // namespace korbu

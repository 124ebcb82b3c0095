#include "text_listing.h"

#include <algorithm>
#include <cstdio>

#include "display_width.h"
#include "vkbcore.h"

namespace korbu {

namespace {

constexpr size_t kNameColumnLimit = 40;

std::string OnOneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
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
        nameWidth = std::max(nameWidth, std::min(kNameColumnLimit, DisplayWidth(OnOneLine(row.name))));
    }
    std::string out = PadToWidth("Kind", kindWidth) + "  Tag     " + PadToWidth("Name", nameWidth) +
                      "  Value\n";
    for (const TextRow& row : rows) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "0x%04x", row.tag);
        out += PadToWidth(KindName(row.kind), kindWidth);
        out += "  ";
        out += tag;
        out += "  ";
        out += PadToWidth(OnOneLine(row.name), nameWidth);
        out += "  ";
        out += OnOneLine(row.value);
        // No trailing blanks on rows whose value is empty.
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

}  // namespace korbu

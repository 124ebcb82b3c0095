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

void WriteListing(const std::vector<TextRow>& rows, std::FILE* out) {
    size_t kindWidth = DisplayWidth("Kind");
    size_t nameWidth = DisplayWidth("Name");
    for (const TextRow& row : rows) {
        kindWidth = std::max(kindWidth, KindName(row.kind).size());
        nameWidth = std::max(nameWidth, std::min(kNameColumnLimit, DisplayWidth(OnOneLine(row.name))));
    }
    std::string line = PadToWidth("Kind", kindWidth) + "  Tag     " + PadToWidth("Name", nameWidth) + "  Value\n";
    std::fwrite(line.data(), 1, line.size(), out);
    // One line at a time: a file's values can run to megabytes.
    for (const TextRow& row : rows) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "0x%04x", row.tag);
        line = PadToWidth(KindName(row.kind), kindWidth);
        line += "  ";
        line += tag;
        line += "  ";
        line += PadToWidth(OnOneLine(row.name), nameWidth);
        line += "  ";
        line += OnOneLine(row.value);
        // No trailing blanks on rows whose value is empty.
        while (!line.empty() && line.back() == ' ') line.pop_back();
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
}

}  // namespace korbu

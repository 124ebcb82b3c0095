#include "text_listing.h"

#include <algorithm>
#include <string_view>

#include <utf8.h>

#include "directory_names.h"
#include "display_width.h"
#include "visible_text.h"

namespace korbu {

namespace {

constexpr size_t kNameColumnLimit = 40;
constexpr uint16_t kTypeByte = 1, kTypeUndefined = 7;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The library's byte list, "0x00, 0x01, ...", perhaps cut at its end.
bool IsByteList(std::string_view text) {
    static constexpr std::string_view kItem = "0x.., ";
    if (text.size() < 4) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char expected = kItem[i % kItem.size()];
        if (expected == '.' ? !IsHexDigit(text[i]) : text[i] != expected) return false;
    }
    return true;
}

}  // namespace

std::string ShownValue(const TextRow& row, bool full) {
    const bool binary = (row.type == kTypeByte || row.type == kTypeUndefined) &&
                        row.count > kLongestBinaryShown && IsByteList(row.value);
    if (binary && !full) {
        // Appended: GCC 12 warns (wrongly, -Wrestrict) of a literal put in
        // front of a temporary string.
        std::string told = "(";
        told += std::to_string(row.count);
        told += " bytes of binary data)";
        return told;
    }
    return VisibleText(row.value);
}

std::vector<std::string_view> WrapLines(std::string_view text, size_t width) {
    std::vector<std::string_view> lines;
    width = std::max<size_t>(width, 1);
    // No character takes more than two columns: a text of half the width in
    // bytes fits, however wide its characters are.
    if (text.size() <= width / 2) return {text};
    for (;;) {
        // Where the first character that does not fit begins, and the last
        // blank before it.
        size_t columns = 0, end = 0, blank = std::string_view::npos;
        bool fits = true;
        for (auto it = text.begin(); it != text.end();) {
            const auto at = it;
            const size_t w = CodePointWidth(utf8::unchecked::next(it));
            if (columns + w > width) {
                fits = false;
                break;
            }
            columns += w;
            if (*at == ' ') blank = static_cast<size_t>(at - text.begin());
            end = static_cast<size_t>(it - text.begin());
        }
        if (fits) break;
        if (blank != std::string_view::npos && blank > 0) {
            lines.push_back(text.substr(0, blank));
            text.remove_prefix(blank + 1);
        } else {
            // A character wider than the line still takes one.
            if (end == 0) {
                auto next = text.begin();
                utf8::unchecked::next(next);
                end = static_cast<size_t>(next - text.begin());
            }
            lines.push_back(text.substr(0, end));
            text.remove_prefix(end);
        }
    }
    lines.push_back(text);
    return lines;
}

void WriteListing(const std::vector<TextRow>& rows, const ListingStyle& style, std::FILE* out) {
    size_t kindWidth = DisplayWidth("Directory");
    size_t nameWidth = DisplayWidth("Name");
    for (const TextRow& row : rows) {
        kindWidth = std::max(kindWidth, DisplayWidth(NameOfDirectory(row.kind)));
        nameWidth = std::max(nameWidth, std::min(kNameColumnLimit, DisplayWidth(VisibleText(row.name))));
    }
    std::string line =
        PadToWidth("Directory", kindWidth) + "  Tag     " + PadToWidth("Name", nameWidth) + "  Value\n";
    std::fwrite(line.data(), 1, line.size(), out);
    // One line at a time: a file's values can run to megabytes.
    for (const TextRow& row : rows) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "0x%04x", row.tag);
        line = PadToWidth(NameOfDirectory(row.kind), kindWidth);
        line += "  ";
        line += tag;
        line += "  ";
        line += PadToWidth(VisibleText(row.name), nameWidth);
        line += "  ";
        const size_t indent = DisplayWidth(line);
        const std::string value = ShownValue(row, style.full);
        const size_t valueWidth =
            std::max(kNarrowestValue, style.lineWidth > indent ? style.lineWidth - indent : 0);
        const std::vector<std::string_view> pieces =
            style.full ? std::vector<std::string_view>{value} : WrapLines(value, valueWidth);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) line.assign(indent, ' ');
            line += pieces[i];
            // No trailing blanks on rows whose value is empty.
            while (!line.empty() && line.back() == ' ') line.pop_back();
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), out);
        }
    }
}

}  // namespace korbu

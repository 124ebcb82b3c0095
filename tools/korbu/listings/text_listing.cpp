#include "listings/text_listing.h"

#include <algorithm>
#include <string_view>

#include <utf8.h>

#include "listings/directory_names.h"
#include "listings/display_width.h"
#include "listings/visible_text.h"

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
    // Whole items a time: a maker note's list runs to 65,533 characters,
    // and looking at them one by one against the pattern was a quarter of
    // the text listing's time on camera files.
    size_t i = 0;
    for (; i + kItem.size() <= text.size(); i += kItem.size())
        if (text[i] != '0' || text[i + 1] != 'x' || !IsHexDigit(text[i + 2]) || !IsHexDigit(text[i + 3]) ||
            text[i + 4] != ',' || text[i + 5] != ' ')
            return false;
    // The cut item at the end, as far as it goes.
    for (size_t k = 0; i < text.size(); ++i, ++k) {
        const char expected = kItem[k];
        if (expected == '.' ? !IsHexDigit(text[i]) : text[i] != expected) return false;
    }
    return true;
}

// ShownValue(row, full) without a copy where it is the value itself: the
// value, or `scratch` holding what is shown instead.
std::string_view ShownValueIn(const TextRow& row, bool full, std::string& scratch) {
    const bool binary = (row.type == kTypeByte || row.type == kTypeUndefined) &&
                        row.count > kLongestBinaryShown && IsByteList(row.value);
    if (binary && !full) {
        // Appended: GCC 12 warns (wrongly, -Wrestrict) of a literal
        // assigned in front of the count.
        scratch.clear();
        scratch += '(';
        scratch += std::to_string(row.count);
        scratch += " bytes of binary data)";
        return scratch;
    }
    return VisibleTextIn(row.value, scratch);
}

// What stands between the columns of a row.
constexpr std::string_view kGap = "  ";

// The columns AppendTag takes.
constexpr size_t kTagColumns = 6;

// "0x" and four lower-case hex digits, as printf's "0x%04x" writes a tag.
void AppendTag(std::string& out, uint16_t tag) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "0x";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(tag >> shift) & 0xF];
}

}  // namespace

std::string ShownValue(const TextRow& row, bool full) {
    std::string scratch;
    return std::string(ShownValueIn(row, full, scratch));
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
    // The line and the shown texts are built in strings whose room is kept
    // from row to row: a listing's work is mostly these rows.
    std::string line, name, value;
    size_t kindWidth = DisplayWidth("Directory");
    size_t nameWidth = DisplayWidth("Name");
    for (const TextRow& row : rows) {
        kindWidth = std::max(kindWidth, DisplayWidth(NameOfDirectory(row.kind)));
        nameWidth =
            std::max(nameWidth, std::min(kNameColumnLimit, DisplayWidth(VisibleTextIn(row.name, name))));
    }
    AppendPadded(line, "Directory", kindWidth);
    line += "  Tag     ";
    AppendPadded(line, "Name", nameWidth);
    line += "  Value\n";
    std::fwrite(line.data(), 1, line.size(), out);
    // One line at a time: a file's values can run to megabytes.
    for (const TextRow& row : rows) {
        // The columns of the line so far are those of its parts: the
        // directory, the tag and the name, a gap after each.
        line.clear();
        size_t indent = AppendPadded(line, NameOfDirectory(row.kind), kindWidth);
        line += kGap;
        AppendTag(line, row.tag);
        line += kGap;
        indent += kGap.size() + kTagColumns + kGap.size();
        indent += AppendPadded(line, VisibleTextIn(row.name, name), nameWidth);
        line += kGap;
        indent += kGap.size();
        const std::string_view shown = ShownValueIn(row, style.full, value);
        const size_t valueWidth =
            std::max(kNarrowestValue, style.lineWidth > indent ? style.lineWidth - indent : 0);
        auto writeLine = [&] {
            // No trailing blanks on rows whose value is empty.
            while (!line.empty() && line.back() == ' ') line.pop_back();
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), out);
        };
        // A value that fits its column whatever its characters (no character
        // takes more than two columns) is one line, as WrapLines leaves it.
        if (style.full || shown.size() <= valueWidth / 2) {
            line += shown;
            writeLine();
            continue;
        }
        const std::vector<std::string_view> pieces = WrapLines(shown, valueWidth);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) line.assign(indent, ' ');
            line += pieces[i];
            writeLine();
        }
    }
}

}  // namespace korbu

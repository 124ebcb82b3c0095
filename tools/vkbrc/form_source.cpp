/*
 * Compiles a template's marked-up text into one block of zero-padded segments and records the size
 * of each. Lines gather in a buffer until the next marker or the end of the source closes the
 * segment, and AppendSegment then checks and writes it. The block carries no slot numbers, so a
 * segment can be found only by adding up the sizes of the slots before it, which is why markers
 * must ascend.
 */
#include "form_source.h"
#include "source_lines.h"

#include <charconv>
#include <optional>

#include "compile_error.h"

namespace vkbrc {

namespace {

constexpr std::string_view kMarker = "@@slot";

struct Marker {
    int slot;
    uint64_t size;
};

// The whole text must be digits: an empty text, a sign, a blank or a value beyond 64 bits gives
// nullopt.
std::optional<uint64_t> Number(std::string_view text) {
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "@@slot K SIZE", single blanks between the three words.
Marker ParseMarker(std::string_view line, const std::string& fileName, size_t lineNumber) {
    const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    std::string_view rest = line.substr(kMarker.size());
    std::optional<uint64_t> slot, size;
    // For "@@slot 3 120" the rest is " 3 120"; the leading blank goes, and the next one separates
    // 3 from 120. A second blank would stay in front of the size and make Number refuse it.
    if (rest.size() > 1 && rest[0] == ' ') {
        rest.remove_prefix(1);
        const auto blank = rest.find(' ');
        if (blank != std::string_view::npos) {
            slot = Number(rest.substr(0, blank));
            size = Number(rest.substr(blank + 1));
        }
    }
    if (!slot || !size)
        throw CompileError(where + "a marker line reads \"@@slot K SIZE\", not \"" + std::string(line) +
                           "\"");
    if (*slot >= kFormSlots)
        throw CompileError(where + "slot " + std::to_string(*slot) + " is not one of 0 to 10");
    // A size of 0 passes here but fails in AppendSegment, where even an empty text needs its zero
    // byte. A recorded size of 0 therefore always means a slot without a segment.
    if (*size > (1u << 24))
        throw CompileError(where + "slot " + std::to_string(*slot) + ": size " + std::to_string(*size) +
                           " is not a segment size");
    return {static_cast<int>(*slot), *size};
}

void AppendSegment(CompiledForm& form, const Marker& marker, const std::string& text,
                   const std::string& fileName) {
    const std::string what = fileName + ": slot " + std::to_string(marker.slot) + ": text of " +
                             std::to_string(text.size()) + " bytes, size " + std::to_string(marker.size);
    if (text.find('\0') != std::string::npos) throw CompileError(what + ": the text holds a zero byte");
    if (text.size() + 1 > marker.size) throw CompileError(what + ": the text and its zero byte do not fit");
    form.block.insert(form.block.end(), text.begin(), text.end());
    // The check above leaves room for at least one zero: a text of 5 bytes with size 8 is followed
    // by 3.
    form.block.resize(form.block.size() + (marker.size - text.size()), 0);
    form.slotSizes[marker.slot] = static_cast<uint32_t>(marker.size);
}

}  // namespace

CompiledForm CompileFormSource(std::string_view source, const std::string& fileName) {
    const std::vector<std::string_view> lines = SplitLines(source);

    CompiledForm form;
    std::optional<Marker> current;
    std::string text;
    bool firstLine = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Any line that begins with the marker word is taken as a marker, so a malformed one is an
        // error and never becomes text.
        if (line.starts_with(kMarker)) {
            const Marker next = ParseMarker(line, fileName, i + 1);
            if (current) {
                if (next.slot <= current->slot)
                    throw CompileError(fileName + ":" + std::to_string(i + 1) + ": slot " +
                                       std::to_string(next.slot) + " follows slot " +
                                       std::to_string(current->slot) + "; slots come in ascending order");
                AppendSegment(form, *current, text, fileName);
            }
            current = next;
            text.clear();
            firstLine = true;
            continue;
        }
        if (!current)
            throw CompileError(fileName + ":" + std::to_string(i + 1) +
                               ": text before the first \"@@slot K SIZE\" line");
        // The flag, not an empty `text`, tells the first line from later ones, so that a blank
        // first line keeps its break: a blank line and "a" give "\na".
        if (!firstLine) text.push_back('\n');
        text.append(line);
        firstLine = false;
    }
    // No marker follows the last segment, so it is closed here. A source without any lines gives
    // an empty block and sizes of 0.
    if (current) AppendSegment(form, *current, text, fileName);
    return form;
}

std::vector<uint8_t> CompileForm(std::string_view source, const std::string& fileName) {
    return CompileFormSource(source, fileName).block;
}

}  // namespace vkbrc

/*
 * Turns a template source into the image of its slots in two passes. The first splits the text
 * into lines and groups them under their markers; the second joins each group, checks it against
 * its declared size and appends it to the image. The first fault ends the work with an error text,
 * and the image may then already hold earlier slots, so the error must be looked at first.
 */
#include "form_source.h"

#include <cstdio>
#include <vector>

namespace vkbtest {

namespace {

// A final line break adds no empty line: "a\n" gives one line, while "a\n\nb" gives three.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string FormSourcePath(const std::string& language, int id) {
    return std::string(VKB_LANGRES_DIR) + "/" + language + "/form_" + std::to_string(id) + ".html";
}

FormSource ReadFormSource(const std::string& path) {
    FormSource source;
    const auto text = ReadFile(path);
    if (!text) {
        source.error = "cannot read " + path;
        return source;
    }
    struct Pending {
        int slot;
        size_t size;
        std::vector<std::string> lines;
    };
    std::vector<Pending> segments;
    for (const std::string& line : SplitLines(*text)) {
        int slot = -1;
        unsigned long size = 0;
        int consumed = 0;
        if (line.starts_with("@@slot ")) {
            // %n stores the characters read but is not counted in the result. Comparing it with
            // the line's length refuses trailing text, even a carriage return.
            if (std::sscanf(line.c_str(), "@@slot %d %lu%n", &slot, &size, &consumed) != 2 ||
                static_cast<size_t>(consumed) != line.size() || slot < 0 || slot >= vkb::kTemplateSlots ||
                (!segments.empty() && slot <= segments.back().slot)) {
                source.error = "bad or out-of-order marker: " + line;
                return source;
            }
            segments.push_back({slot, size, {}});
        } else if (segments.empty()) {
            source.error = "text before the first marker";
            return source;
        } else {
            segments.back().lines.push_back(line);
        }
    }
    for (const Pending& segment : segments) {
        std::string joined;
        for (size_t i = 0; i < segment.lines.size(); ++i) {
            if (i > 0) joined += '\n';
            joined += segment.lines[i];
        }
        // A text of 5 bytes needs a SIZE of at least 6. This also keeps the padding length below
        // from wrapping around.
        if (joined.size() + 1 > segment.size) {
            source.error = "slot " + std::to_string(segment.slot) + " needs " + std::to_string(joined.size() + 1) +
                           " bytes, has " + std::to_string(segment.size);
            return source;
        }
        std::vector<char>& bytes = source.image.bytes;
        bytes.insert(bytes.end(), joined.begin(), joined.end());
        bytes.insert(bytes.end(), segment.size - joined.size(), '\0');
        source.image.sizes[segment.slot] = static_cast<int32_t>(segment.size);
    }
    return source;
}

}  // namespace vkbtest

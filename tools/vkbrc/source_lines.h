#pragma once

#include <string_view>
#include <vector>

namespace vkbrc {

// The lines of a source text. Lines end at "\n"; the break after the last
// line ends that line and starts no new one.
inline std::vector<std::string_view> SplitLines(std::string_view source) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < source.size();) {
        const size_t end = source.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(source.substr(start));
            break;
        }
        lines.push_back(source.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace vkbrc

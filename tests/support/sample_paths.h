#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vkbtest {

// The sample photographs (JPEG and TIFF), by path, sorted: what the tests
// that go over every sample open.
inline std::vector<std::string> SamplePaths() {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(VKB_SAMPLES_DIR)) {
        const auto ext = e.path().extension();
        if (ext == ".jpg" || ext == ".tiff") paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A path of plain ASCII as UTF-16, for the C interface.
inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace vkbtest

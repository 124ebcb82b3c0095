#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The sample photographs, by path, sorted.
inline std::vector<std::string> SamplePaths() {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(VKB_SAMPLES_DIR)) {
        const auto ext = e.path().extension();
        if (ext == ".jpg" || ext == ".tiff") paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The samples, then the photographs of the folder VKB_BENCH_FILES names,
// when it names one: camera files of megabytes with maker notes, phone
// HEICs, whatever the figures are wanted for.
inline std::vector<std::string> BenchPaths() {
    std::vector<std::string> paths = SamplePaths();
    const char* folder = std::getenv("VKB_BENCH_FILES");
    if (folder == nullptr || !std::filesystem::is_directory(folder)) return paths;
    std::vector<std::string> more;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) more.push_back(e.path().string());
    std::sort(more.begin(), more.end());
    paths.insert(paths.end(), more.begin(), more.end());
    return paths;
}

inline std::u16string Wide(const std::string& path) {
    return std::u16string(path.begin(), path.end());
}

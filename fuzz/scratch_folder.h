// A folder of the process's own for targets that make the library write
// files: made once, removed with everything in it when the process exits
// (a run killed by a signal leaves it behind).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vkb_fuzz {

namespace scratch_detail {

inline std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

inline void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Root(), ignored);
}

}  // namespace scratch_detail

// Makes `name`.XXXXXX under $TMPDIR, else /dev/shm (a memory file system:
// every input writes), else /tmp; one per process.
inline std::filesystem::path MakeScratchFolder(const std::string& name) {
    if (!scratch_detail::Root().empty()) __builtin_trap();
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0'              ? tmp
                             : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                         : "/tmp";
    std::string path = base + "/" + name + ".XXXXXX";
    if (mkdtemp(path.data()) == nullptr) __builtin_trap();
    scratch_detail::Root() = path;
    std::atexit(scratch_detail::Remove);
    return path;
}

// Whether `path`, read as it stands, names something inside `folder`: the
// names a target writes come from its input and may climb with "..".
inline bool LiesInside(const std::filesystem::path& folder, const std::string& path) {
    const std::filesystem::path relative =
        std::filesystem::path(path).lexically_normal().lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Removes everything in `folder` and keeps the folder.
inline void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error || !std::filesystem::create_directory(folder, error)) __builtin_trap();
}

}  // namespace vkb_fuzz

#include "batch/input_files.h"

#include <sys/stat.h>

#include <mutex>

namespace korbu {

void InputFiles::Add(uint64_t order, const std::string& path) {
    struct stat about;
    // Only regular files are read and can be lost; a device or FIFO given
    // as input is not the same thing as an output written into it.
    if (::stat(path.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) return;
    const std::unique_lock lock(mutex_);
    // The first name keeps the file: the earliest order it is known from.
    inputs_.try_emplace(Key{about.st_dev, about.st_ino}, Input{order, path});
}

void InputFiles::AddNamed(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) Add(0, path);
}

void InputFiles::AddFound(uint64_t order, const std::string& path) {
    Add(order, path);
}

std::string InputFiles::Clash(const std::string& target, uint64_t order) const {
    struct stat about;
    if (::stat(target.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) return {};
    const std::shared_lock lock(mutex_);
    const auto it = inputs_.find(Key{about.st_dev, about.st_ino});
    if (it == inputs_.end() || it->second.order > order) return {};
    return it->second.path;
}

}  // namespace korbu

#include "batch_walk.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace korbu {

namespace fs = std::filesystem;

namespace {

std::string Message(const std::error_code& error) {
    return "cannot be read: " + error.message();
}

void WalkFolder(const fs::path& folder, const std::string& relative, const WalkVisitor& visitor) {
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::none, error);
    if (error) {
        visitor.problem(folder.string(), Message(error));
        return;
    }
    // Each name taken out once: sorting by path().filename() would build
    // two paths per comparison, which costs more than reading the folder.
    struct Named {
        std::string name;
        fs::directory_entry entry;
    };
    std::vector<Named> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        entries.push_back({it->path().filename().native(), *it});
    }
    if (error) visitor.problem(folder.string(), Message(error));
    std::sort(entries.begin(), entries.end(), [](const Named& a, const Named& b) { return a.name < b.name; });
    for (const auto& [name, entry] : entries) {
        const std::string below = relative.empty() ? name : relative + "/" + name;
        std::error_code e;
        if (entry.is_symlink(e) && fs::is_directory(entry.path(), e)) {
            visitor.skipped(entry.path().string());
        } else if (entry.is_directory(e)) {
            WalkFolder(entry.path(), below, visitor);
        } else if (entry.is_regular_file(e) && HasPhotoExtension(name)) {
            visitor.file({entry.path().string(), below});
        } else {
            // FIFOs and devices would block or never end; other names are
            // not photographs.
            visitor.skipped(entry.path().string());
        }
    }
}

}  // namespace

bool HasPhotoExtension(std::string_view name) {
    // JPEG and TIFF; the containers phones and the web use; raw files.
    static constexpr std::array<std::string_view, 23> kExtensions = {
        ".jpg", ".jpeg", ".jpe", ".jfif", ".tif", ".tiff", ".heic", ".heif", ".hif", ".avif", ".png", ".webp",
        ".jxl", ".dng",  ".cr2", ".cr3",  ".nef", ".nrw",  ".arw",  ".orf",  ".rw2", ".pef",  ".srw"};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string ext(name.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

bool IsBatch(const std::vector<std::string>& arguments) {
    if (arguments.size() > 1) return true;
    std::error_code error;
    return arguments.size() == 1 && fs::is_directory(arguments[0], error);
}

void WalkArguments(const std::vector<std::string>& arguments, bool recursive, const WalkVisitor& visitor) {
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (!fs::is_directory(argument, error)) {
            const size_t slash = argument.find_last_of('/');
            visitor.file({argument, slash == std::string::npos ? argument : argument.substr(slash + 1)});
        } else if (!recursive) {
            visitor.problem(argument, "is a folder; give -r to read the photos in it");
        } else {
            WalkFolder(argument, "", visitor);
        }
    }
}

}  // namespace korbu

#include "batch_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace korbu {

namespace fs = std::filesystem;

namespace {

std::string Message(const std::error_code& error) {
    return "cannot be read: " + error.message();
}

std::string Message(int error) {
    return Message(std::error_code(error, std::generic_category()));
}

// What a folder's entry is, as the walk treats it: the type its folder
// listing gives (asked of the file system only where the listing does not
// say, or for a link, which is followed).
enum class EntryKind { kFile, kFolder, kLinkedFolder, kOther };

EntryKind KindOf(unsigned char type, const std::string& path) {
    struct stat about;
    if (type == DT_UNKNOWN) {
        if (::lstat(path.c_str(), &about) != 0) return EntryKind::kOther;
        type = IFTODT(about.st_mode);
    }
    switch (type) {
        case DT_REG:
            return EntryKind::kFile;
        case DT_DIR:
            return EntryKind::kFolder;
        case DT_LNK:
            // A link to a file is read as the file; one to a folder is not
            // followed, it could lead round in circles.
            if (::stat(path.c_str(), &about) != 0) return EntryKind::kOther;
            if (S_ISDIR(about.st_mode)) return EntryKind::kLinkedFolder;
            return S_ISREG(about.st_mode) ? EntryKind::kFile : EntryKind::kOther;
        default:
            // FIFOs and devices would block or never end.
            return EntryKind::kOther;
    }
}

// `base` + "/" + `name` into `out` (`name` alone when `base` is empty; no
// second slash after one `base` ends with), in the room `out` already has.
void Join(std::string& out, const std::string& base, const std::string& name) {
    out = base;
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
}

// The walk of one argument. The folder listings are read with the system's
// own calls and the paths built in strings kept from one file to the next:
// the walk runs on the thread that hands out the files and writes the
// records, so its work per file is what every other thread waits for.
class FolderWalk {
public:
    explicit FolderWalk(const WalkVisitor& visitor) : visitor_(visitor) {}

    void Walk(const std::string& folder, const std::string& relative) {
        struct Named {
            std::string name;
            unsigned char type;
        };
        std::vector<Named> entries;
        {
            DIR* listing = ::opendir(folder.c_str());
            if (listing == nullptr) {
                visitor_.problem(folder, Message(errno));
                return;
            }
            int error = 0;
            for (;;) {
                errno = 0;
                const dirent* entry = ::readdir(listing);
                if (entry == nullptr) {
                    error = errno;
                    break;
                }
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..") continue;
                entries.push_back({std::string(name), entry->d_type});
            }
            ::closedir(listing);
            if (error != 0) visitor_.problem(folder, Message(error));
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Named& a, const Named& b) { return a.name < b.name; });

        std::string path;
        for (const Named& entry : entries) {
            Join(path, folder, entry.name);
            switch (KindOf(entry.type, path)) {
                case EntryKind::kFolder: {
                    std::string below;
                    Join(below, relative, entry.name);
                    Walk(path, below);
                    break;
                }
                case EntryKind::kFile:
                    if (HasPhotoExtension(entry.name)) {
                        found_.path = path;
                        Join(found_.relative, relative, entry.name);
                        visitor_.file(found_);
                        break;
                    }
                    visitor_.skipped(path);
                    break;
                case EntryKind::kLinkedFolder:
                case EntryKind::kOther:
                    visitor_.skipped(path);
                    break;
            }
        }
    }

private:
    const WalkVisitor& visitor_;
    FoundFile found_;  // its strings' room kept from one file to the next
};

}  // namespace

bool HasPhotoExtension(std::string_view name) {
    // JPEG and TIFF; the containers phones and the web use; raw files.
    static constexpr std::array<std::string_view, 23> kExtensions = {
        ".jpg", ".jpeg", ".jpe", ".jfif", ".tif", ".tiff", ".heic", ".heif", ".hif", ".avif", ".png", ".webp",
        ".jxl", ".dng",  ".cr2", ".cr3",  ".nef", ".nrw",  ".arw",  ".orf",  ".rw2", ".pef",  ".srw"};
    const size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".jpg" is refused, "a.b.JPG" gives
    // ".jpg" once lowered.
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string ext(name.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

bool IsBatch(const std::vector<std::string>& arguments) {
    if (arguments.size() > 1) return true;
    std::error_code error;
    // With `error` passed, a missing path yields false instead of throwing.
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
            FolderWalk(visitor).Walk(argument, "");
        }
    }
}

}  // namespace korbu

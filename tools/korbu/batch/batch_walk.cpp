#include "batch/batch_walk.h"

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

// What the walk says of a folder it cannot read, for the error number it got.
std::string Message(int error) {
    return "cannot be read: " + std::generic_category().message(error);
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

// The walk of one argument. The paths are built in strings kept from one
// file to the next: the walk runs on the thread that hands out the files
// and writes the records, so its work per file is what every other thread
// waits for. For the same reason, with listings read ahead, it asks for
// the folders it will come to as soon as it knows them.
class FolderWalk {
public:
    explicit FolderWalk(const WalkVisitor& visitor) : visitor_(visitor) {}

    void Walk(const std::string& folder, const std::string& relative) {
        FolderListing listing = visitor_.ahead ? visitor_.ahead->Take(folder) : ListFolder(folder);
        if (listing.openError != 0) {
            visitor_.problem(folder, Message(listing.openError));
            return;
        }
        if (listing.readError != 0) visitor_.problem(folder, Message(listing.readError));

        levels_.push_back({&folder, &listing.entries, 0});
        AskAhead();
        std::string path;
        for (size_t i = 0; i < listing.entries.size(); ++i) {
            const FolderEntry& entry = listing.entries[i];
            Join(path, folder, entry.name);
            switch (KindOf(entry.type, path)) {
                case EntryKind::kFolder: {
                    // Those after it are still to ask for; it is read now.
                    Level& level = levels_.back();
                    level.nextAsk = std::max(level.nextAsk, i + 1);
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
        levels_.pop_back();
    }

private:
    // A folder being walked, and how far its subfolders are asked for.
    struct Level {
        const std::string* folder;
        const std::vector<FolderEntry>* entries;
        size_t nextAsk;
    };

    // Asks for the listings of the subfolders to come while there is room,
    // those of the deepest folder first: the walk enters them before the
    // rest of the folders above. Only entries the listing calls folders are
    // asked for; the others are looked at when the walk gets to them.
    void AskAhead() {
        FolderListingsAhead* ahead = visitor_.ahead;
        if (ahead == nullptr) return;
        std::string path;
        for (auto level = levels_.rbegin(); level != levels_.rend() && ahead->HasRoom(); ++level) {
            const std::vector<FolderEntry>& entries = *level->entries;
            for (; level->nextAsk < entries.size() && ahead->HasRoom(); ++level->nextAsk) {
                const FolderEntry& entry = entries[level->nextAsk];
                if (entry.type != DT_DIR) continue;
                Join(path, *level->folder, entry.name);
                ahead->Ask(path);
            }
        }
    }

    const WalkVisitor& visitor_;
    FoundFile found_;  // its strings' room kept from one file to the next
    std::vector<Level> levels_;
};

}  // namespace

bool HasPhotoExtension(std::string_view name) {
    // JPEG and TIFF; the containers phones and the web use; raw files; the
    // videos of a phone's camera roll (MP4, QuickTime, M4V, 3GP).
    static constexpr std::array<std::string_view, 27> kExtensions = {
        ".jpg",  ".jpeg", ".jpe",  ".jfif", ".tif", ".tiff", ".heic", ".heif", ".hif",
        ".avif", ".png",  ".webp", ".jxl",  ".dng", ".cr2",  ".cr3",  ".nef",  ".nrw",
        ".arw",  ".orf",  ".rw2",  ".pef",  ".srw", ".mp4",  ".mov",  ".m4v",  ".3gp"};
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
            FolderWalk(visitor).Walk(argument, "");
        }
    }
}

}  // namespace korbu

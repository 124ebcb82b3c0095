#include "writers/companion_folder.h"

#include <algorithm>

#include "platform/file_system.h"

namespace vkb {

std::string CompanionName(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    std::string name(dot == std::string_view::npos ? std::string_view() : fileName.substr(0, dot));
    name += ".files";
    return name;
}

std::optional<PlacedThumbnail> PlaceThumbnail(std::string_view folder, std::string_view fileName,
                                              std::string_view source, std::string_view name) {
    // The source is opened first: one that is not a regular file is refused
    // before the folder is made.
    InputFile in;
    if (!in.Open(std::string(source))) return std::nullopt;
    const std::string companion = CompanionName(fileName);
    const std::string companionPath = std::string(folder) + "/" + companion;
    const FolderMade made = MakeFolder(companionPath);
    if (made == FolderMade::kFailed) return std::nullopt;

    PlacedThumbnail placed;
    placed.copyPath = companionPath + "/" + std::string(name);
    if (made == FolderMade::kMade) placed.madeFolder = companionPath;
    if (!CopyFileReplacing(in, placed.copyPath)) {
        // The copy left nothing behind; the folder made for it goes too.
        if (!placed.madeFolder.empty()) RemoveEmptyFolder(placed.madeFolder);
        return std::nullopt;
    }
    // The page links to the copy with '/' whatever the name holds.
    placed.relativePath = companion + "/" + std::string(name);
    std::replace(placed.relativePath.begin(), placed.relativePath.end(), '\\', '/');
    return placed;
}

void TakeBack(const PlacedThumbnail& placed) {
    if (placed.madeFolder.empty()) return;
    RemoveFile(placed.copyPath);
    RemoveEmptyFolder(placed.madeFolder);
}

}  // namespace vkb

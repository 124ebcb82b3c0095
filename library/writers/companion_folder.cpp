#include "writers/companion_folder.h"

#include "platform/file_system.h"

namespace vkb {

std::string CompanionName(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    std::string name(dot == std::string_view::npos ? std::string_view() : fileName.substr(0, dot));
    name += ".files";
    return name;
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::optional<PlacedThumbnail> PlaceThumbnail(std::string_view folder, std::string_view fileName,
                                              std::string_view source, std::string_view name) {
    if (!IsPlainFileName(name)) return std::nullopt;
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
    placed.relativePath = companion + "/" + std::string(name);
    return placed;
}

void TakeBack(const PlacedThumbnail& placed) {
    if (placed.madeFolder.empty()) return;
    RemoveFile(placed.copyPath);
    RemoveEmptyFolder(placed.madeFolder);
}

}  // namespace vkb

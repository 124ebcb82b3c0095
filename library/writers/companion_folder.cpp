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

bool PlaceThumbnail(std::string_view folder, std::string_view fileName, std::string_view source,
                    std::string_view name, std::string& relativePath) {
    // The source is opened first: one that is not a regular file is refused
    // before the folder is made.
    InputFile in;
    if (!in.Open(std::string(source))) return false;
    const std::string companion = CompanionName(fileName);
    const std::string companionPath = std::string(folder) + "/" + companion;
    if (!MakeFolder(companionPath)) return false;
    if (!CopyFileReplacing(in, companionPath + "/" + std::string(name))) return false;
    // The page links to the copy with '/' whatever the name holds.
    relativePath = companion + "/" + std::string(name);
    std::replace(relativePath.begin(), relativePath.end(), '\\', '/');
    return true;
}

}  // namespace vkb

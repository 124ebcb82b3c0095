#include "writers/companion_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "writers/staged_file.h"

namespace vkb {

std::string CompanionName(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    std::string name(dot == std::string_view::npos ? std::string_view() : fileName.substr(0, dot));
    name += ".files";
    return name;
}

bool CopyFileReplacing(const std::string& source, const std::string& destination) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    StagedFile out;
    bool ok = out.Create(destination) == 0;
    char block[65536];
    while (ok) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = out.Write(std::string_view(block, static_cast<size_t>(n)));
    }
    ::close(in);
    return ok && out.Commit();
}

bool PlaceThumbnail(std::string_view folder, std::string_view fileName, std::string_view source,
                    std::string_view name, std::string& relativePath) {
    const std::string companion = CompanionName(fileName);
    const std::string companionPath = std::string(folder) + "/" + companion;
    if (::mkdir(companionPath.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (!CopyFileReplacing(std::string(source), companionPath + "/" + std::string(name))) return false;
    // The page links to the copy with '/' whatever the name holds.
    relativePath = companion + "/" + std::string(name);
    std::replace(relativePath.begin(), relativePath.end(), '\\', '/');
    return true;
}

}  // namespace vkb

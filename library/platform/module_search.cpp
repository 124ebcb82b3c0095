#include "platform/module_search.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#ifndef VKB_DATA_DIR
#define VKB_DATA_DIR "/usr/local/share/vkbcore"
#endif

namespace vkb {

namespace {

// "/usr/lib/a" gives "/usr/lib" and "/a" gives "/"; an empty result means no folder is known.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folder of the object this function was linked into: libvkbcore.so
// for callers of the library, the program itself when linked statically.
// Worked out once, when first asked: the object stays where it was loaded
// from while it is loaded, and every context's module search asks (the
// path resolved component by component, some 30 µs on a busy machine).
const std::string& LibraryFolder() {
    static const std::string folder = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr)
            return std::string();
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved) == nullptr) return std::string();
        return FolderOf(resolved);
    }();
    return folder;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return FolderOf(path);
}

// The folder must not be empty, as back() needs a character.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// stat follows links, so a link to a regular file counts.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The data folders of the installation the library sits in come first, so
// that a tree installed or moved to another prefix finds its own modules.
std::vector<std::string> DataFolders(const std::string& libraryFolder) {
    std::vector<std::string> folders;
    auto add = [&folders](const std::string& folder) {
        // A library in /usr/local/lib can reach the default build folder through
        // "../share/vkbcore"; the later duplicate is dropped and the earlier place kept.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    };
    if (!libraryFolder.empty()) {
        for (const char* relative : {"../share/vkbcore", "../../share/vkbcore"}) {
            char resolved[PATH_MAX];
            const std::string data = Join(libraryFolder, relative);
            // realpath fails for a missing folder, which is then left out.
            if (realpath(data.c_str(), resolved) != nullptr) add(resolved);
        }
    }
    add(VKB_DATA_DIR);
    return folders;
}

namespace {

// Hands the candidates for `name` to `visit` in search order until it
// accepts one; true when one was accepted. Each folder is worked out only
// when the search reaches it: the first one nearly always holds the
// module, and the later ones cost a few system calls each.
template <typename Visit>
bool VisitCandidates(const std::string& name, Visit visit) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return visit(name);
    const std::string& library = LibraryFolder();
    if (!library.empty() && visit(Join(library, name))) return true;
    if (const std::string program = ProgramFolder(); !program.empty() && visit(Join(program, name)))
        return true;
    for (const std::string& folder : DataFolders(library))
        if (visit(Join(folder, name))) return true;
    return false;
}

}  // namespace

std::vector<std::string> SearchCandidates(const std::string& name) {
    std::vector<std::string> candidates;
    VisitCandidates(name, [&candidates](const std::string& path) {
        candidates.push_back(path);
        return false;
    });
    return candidates;
}

std::optional<std::string> FindModuleFile(const std::string& name) {
    std::optional<std::string> found;
    VisitCandidates(name, [&found](const std::string& path) {
        if (!IsRegularFile(path)) return false;
        found = path;
        return true;
    });
    return found;
}

}  // namespace vkb

#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/language_module.h"

namespace vkb {

// The modules loaded in this process, one copy per module file however many
// callers hold it. A file is known by its identity (device, inode, size,
// modification time), so every way of naming it (links, "." and "..") meets
// in one entry without resolving the path: a path that now names another
// file, or a file written since, is loaded afresh, while those who hold the
// old copy keep it. The registry holds its modules weakly: a module is freed
// with the last holder, and the next load reads the file again.
//
// Safe to use from any number of threads at once; loading runs outside the
// lock, so a slow load holds up no one else.
class ModuleRegistry {
public:
    ModuleRegistry() = default;
    ModuleRegistry(const ModuleRegistry&) = delete;
    ModuleRegistry& operator=(const ModuleRegistry&) = delete;

    // The module at `path` (UTF-8), shared with every other holder of the
    // same file; null when the file cannot be read or is not a sound module.
    std::shared_ptr<const LanguageModule> Load(const std::string& path);

    // How many module files are held by someone at this moment.
    size_t LiveCount() const;

private:
    struct Held {
        FileIdentity identity;
        std::weak_ptr<const LanguageModule> module;
    };

    // A file by its device and inode; its size and modification time tell
    // whether it was written since.
    using FileKey = std::pair<uint64_t, uint64_t>;
    static FileKey KeyOf(const FileIdentity& identity) { return {identity.device, identity.inode}; }

    // The held copy of the file when it is still as `identity` says. Called
    // with the lock held.
    std::shared_ptr<const LanguageModule> Find(const FileIdentity& identity) const;

    mutable std::mutex mutex_;
    std::map<FileKey, Held> held_;
};

// The registry every context of this process loads its modules through.
ModuleRegistry& ProcessModules();

}  // namespace vkb

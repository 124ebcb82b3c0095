#include "platform/module_registry.h"

namespace vkb {

std::shared_ptr<const LanguageModule> ModuleRegistry::Find(const FileIdentity& identity) const {
    const auto it = held_.find(KeyOf(identity));
    if (it == held_.end() || !(it->second.identity == identity)) return nullptr;
    return it->second.module.lock();
}

std::shared_ptr<const LanguageModule> ModuleRegistry::Load(const std::string& path) {
    if (const auto identity = IdentityOf(path)) {
        const std::lock_guard lock(mutex_);
        if (auto module = Find(*identity)) return module;
    }

    FileIdentity read;
    std::shared_ptr<const LanguageModule> module = LanguageModule::Load(path, &read);
    if (!module) return nullptr;

    const std::lock_guard lock(mutex_);
    // Another caller may have loaded the same file meanwhile: keep one copy.
    if (auto first = Find(read)) return first;
    for (auto it = held_.begin(); it != held_.end();)
        it = it->second.module.expired() ? held_.erase(it) : std::next(it);
    held_[KeyOf(read)] = Held{read, module};
    return module;
}

size_t ModuleRegistry::LiveCount() const {
    const std::lock_guard lock(mutex_);
    size_t live = 0;
    for (const auto& [path, held] : held_) live += held.module.expired() ? 0 : 1;
    return live;
}

ModuleRegistry& ProcessModules() {
    // Made on first use, destroyed when the library is unloaded (a viewer
    // may unload it and load it again). It holds its modules weakly, so the
    // order in which it and the default context go does not matter: a
    // module lives as long as a context holds it.
    static ModuleRegistry registry;
    return registry;
}

}  // namespace vkb

#include "batch/folder_listing.h"

#include <new>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "batch/look_before_sleep.h"

namespace korbu {

FolderListing ListFolder(const std::string& folder) {
    FolderListing listing;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        listing.openError = errno;
        return listing;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            listing.readError = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        listing.entries.push_back({std::string(name), entry->d_type});
    }
    ::closedir(dir);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return listing;
}

bool FolderListingsAhead::Ask(const std::string& folder) {
    for (Slot& slot : slots_) {
        if (slot.state.load(std::memory_order_relaxed) != kFree) continue;
        slot.folder = folder;
        slot.asked.store(asks_++, std::memory_order_relaxed);
        ++held_;
        // Counted first, so that a thread that starts it at once never
        // counts below zero.
        waiting_.fetch_add(1, std::memory_order_relaxed);
        slot.state.store(kAsked, std::memory_order_release);
        return true;
    }
    return false;
}

FolderListing FolderListingsAhead::Take(const std::string& folder) {
    for (Slot& slot : slots_) {
        // The walking thread alone writes a slot's folder, and only while
        // the slot is free: it may read it in any state.
        if (slot.state.load(std::memory_order_relaxed) == kFree || slot.folder != folder) continue;
        uint8_t state = kAsked;
        if (slot.state.compare_exchange_strong(state, kReading, std::memory_order_acquire)) {
            // Nobody started it: the slot is free again, and it is read here.
            waiting_.fetch_sub(1, std::memory_order_relaxed);
            --held_;
            slot.state.store(kFree, std::memory_order_relaxed);
            return ListFolder(folder);
        }
        // Another thread is reading it, for some 10 µs.
        if (!LookFor([&] { return slot.state.load(std::memory_order_acquire) == kRead; }))
            slot.state.wait(kReading, std::memory_order_acquire);
        FolderListing listing = std::exchange(slot.listing, {});
        const std::exception_ptr error = std::exchange(slot.error, nullptr);
        --held_;
        slot.state.store(kFree, std::memory_order_relaxed);
        if (error) {
            // A worker that ran out of memory for it leaves it to this
            // thread, as it leaves a file.
            try {
                std::rethrow_exception(error);
            } catch (const std::bad_alloc&) {
                return ListFolder(folder);
            }
        }
        return listing;
    }
    return ListFolder(folder);
}

bool FolderListingsAhead::ReadOne() {
    while (waiting_.load(std::memory_order_acquire) > 0) {
        Slot* oldest = nullptr;
        uint64_t oldestAsked = 0;
        for (Slot& slot : slots_) {
            if (slot.state.load(std::memory_order_relaxed) != kAsked) continue;
            const uint64_t asked = slot.asked.load(std::memory_order_relaxed);
            if (!oldest || asked < oldestAsked) {
                oldest = &slot;
                oldestAsked = asked;
            }
        }
        if (oldest == nullptr) return false;
        // The folder to read is the one of the ask the exchange sees.
        uint8_t state = kAsked;
        if (!oldest->state.compare_exchange_strong(state, kReading, std::memory_order_acquire)) continue;
        waiting_.fetch_sub(1, std::memory_order_relaxed);
        try {
            oldest->listing = ListFolder(oldest->folder);
        } catch (...) {
            oldest->error = std::current_exception();
        }
        oldest->state.store(kRead, std::memory_order_release);
        oldest->state.notify_all();
        return true;
    }
    return false;
}

}  // namespace korbu

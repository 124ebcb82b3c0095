#pragma once

// The library context korbu's calls go to: a context of korbu's own for the
// files read on the main thread, or one a worker thread made for itself, so
// that workers read files side by side. (The library's default context has
// no record of its files.)

#include <cstdint>
#include <memory>
#include <string>

#include "vkbcore.h"

namespace korbu {

// A handle, copied freely; it owns nothing. Each context is used by one
// thread at a time.
class LibraryContext {
public:
    LibraryContext() = default;  // the default context
    explicit LibraryContext(VkbContext* context) : context_(context) {}

    int32_t Begin(uint32_t command, void* request) const {
        return context_ != nullptr ? vkbContextBegin(context_, command, request) : vkbBegin(command, request);
    }
    // The record of the last Open (vkbContextRecord); -1 on the default
    // context, which has none.
    int64_t Record(uint32_t parts, char* buffer, uint64_t capacity) const {
        return context_ != nullptr ? vkbContextRecord(context_, parts, buffer, capacity) : -1;
    }

private:
    VkbContext* context_ = nullptr;
};

// A context of a worker's own with a language module loaded; destroyed
// with it.
class OwnContext {
public:
    // Null and `error` when the context cannot be made or the module not
    // loaded into it; `code` then learns the library's result, when it gave one.
    static std::unique_ptr<OwnContext> Create(const char* module, std::string& error,
                                              int32_t* code = nullptr);
    ~OwnContext() { vkbContextDestroy(context_); }
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;

    LibraryContext handle() const { return LibraryContext(context_); }

private:
    explicit OwnContext(VkbContext* context) : context_(context) {}
    VkbContext* context_;
};

}  // namespace korbu

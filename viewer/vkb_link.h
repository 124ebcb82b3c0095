#pragma once

#include <cstdint>
#include <string_view>

#include "library_link.h"
#include "vkbcore.h"

// The three exports of libvkbcore.so, as the viewer calls them.
struct VkbEntries {
    int32_t (*initialize)(const InitializeRequest*) = nullptr;
    int32_t (*begin)(uint32_t, void*) = nullptr;
    int32_t (*getFileVersion)(const char16_t*, int32_t*, int32_t*, int32_t*, int32_t*) = nullptr;
};

// The file the loader finds the library under, by the system's search (the
// program's RUNPATH, LD_LIBRARY_PATH, the loader's cache).
inline constexpr const char* kLibraryFile = "libvkbcore.so";
// The library's soname: the one name an installation of the run-time
// library alone has (libvkbcore.so comes with the development files).
inline constexpr const char* kLibrarySoname = "libvkbcore.so.4";

// The viewer's only road into the library, which it binds at run time: the
// viewer starts, and reports -1 for every call, when the library is missing.
class CVkbLink : public LibraryLink {
public:
    // Loads the library by kLibraryFile, or by kLibrarySoname where that
    // name is not installed, and resolves the exports; reports nothing.
    CVkbLink();
    // Loads `libraryFile` (then `fallbackFile`, when given and the first
    // cannot be loaded) and resolves the exports; reports nothing.
    explicit CVkbLink(const char* libraryFile, const char* fallbackFile = nullptr);
    // Uses entries already at hand instead of loading a library.
    explicit CVkbLink(const VkbEntries& entries);
    ~CVkbLink() override;

    CVkbLink(const CVkbLink&) = delete;
    CVkbLink& operator=(const CVkbLink&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }

    int32_t InitLibrary(std::string_view moduleName, bool testModule) override;
    int32_t SetHtmlForm(bool japanese, uint32_t formId) override;
    int32_t Begin(uint32_t command, void* request) override;
    int32_t GetFileVersion(const char16_t* fileName, int32_t* major, int32_t* minor, int32_t* build,
                           int32_t* revision) override;

private:
    VkbEntries m_entries;
    void* m_handle = nullptr;
};

#pragma once

#include <cstdint>
#include <string_view>

// What the viewer's dialogs ask of the library. CVkbLink answers through the
// loaded libvkbcore.so; tests put a fake library in its place.
class LibraryLink {
public:
    virtual ~LibraryLink() = default;

    // Loads the language module `moduleName` (empty: none). With `testModule`
    // the module file must first show the checksum of one of the two known
    // modules. The library's result, or -1.
    virtual int32_t InitLibrary(std::string_view moduleName, bool testModule) = 0;

    // Installs page form `formId` (64000 HTML, 64001 office HTML) of the
    // loaded module, cut into the sections of that module's build.
    virtual int32_t SetHtmlForm(bool japanese, uint32_t formId) = 0;

    // One vkbBegin command; -1 when the library is not at hand.
    virtual int32_t Begin(uint32_t command, void* request) = 0;

    // vkbGetFileVersion; -1 when the library is not at hand.
    virtual int32_t GetFileVersion(const char16_t* fileName, int32_t* major, int32_t* minor, int32_t* build,
                                   int32_t* revision) = 0;
};

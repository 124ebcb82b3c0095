#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "library_link.h"
#include "vkbcore.h"

// A library in memory that answers the viewer's commands the way libvkbcore
// does, for the entries and thumbnail a test gives it, and records each call.
class FakeLibrary : public LibraryLink {
public:
    struct Entry {
        uint32_t kind = VKB_KIND_TIFF;
        uint16_t tag = 0;
        std::string name;
        std::string value;
        // raw mode: the head as stored and the value bytes
        uint16_t byteOrder = VKB_BYTE_ORDER_II;
        uint16_t rawType = 0;
        uint32_t rawCount = 0;
        std::vector<uint8_t> rawBytes;
    };

    // What the next Open finds; openResult other than 0 refuses the file.
    std::vector<Entry> fileEntries;
    std::vector<uint8_t> fileThumbnail;
    uint32_t fileThumbnailKind = VKB_THUMBNAIL_JPEG;
    int32_t openResult = 0;

    int32_t initializeResult = 0;
    int32_t formResult = 0;
    int32_t reportResult = 0;
    int nextEntryFailsAt = -1;  // fetch number (0-based) that returns -1
    std::map<std::u16string, std::vector<int32_t>> versions;

    // The record of calls.
    std::vector<uint32_t> commands;
    std::vector<std::string> initializedModules;
    std::vector<std::pair<bool, uint32_t>> formsSet;
    std::vector<std::u16string> openedPaths;
    std::vector<uint8_t> lastReport;  // bytes of the last report request
    bool moduleLoaded = false;

    // The published state.
    std::vector<Entry> entries;
    std::vector<uint8_t> thumbnail;
    uint32_t thumbnailKind = 0;

    int32_t InitLibrary(std::string_view moduleName, bool testModule) override;
    int32_t SetHtmlForm(bool japanese, uint32_t formId) override;
    int32_t Begin(uint32_t command, void* request) override;
    int32_t GetFileVersion(const char16_t* fileName, int32_t* major, int32_t* minor, int32_t* build,
                           int32_t* revision) override;

    size_t Count(uint32_t command) const;
    template <typename Request>
    const Request& LastReportAs() const {
        return *reinterpret_cast<const Request*>(lastReport.data());
    }

private:
    int32_t NextEntry(bool raw, void* request);

    int m_cursor = 0;
    int m_fetches = 0;
    int32_t m_rawLimit = 0;
};

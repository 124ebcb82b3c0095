/*
 * Serves library commands from vectors that a test fills. An open publishes the file fields as
 * entries and thumbnail, a begin of enumeration places a cursor on them, and each later fetch
 * hands out the entry there and steps towards index 0. Calls other than the version query are
 * recorded before their result is decided, so refused ones show in the record too.
 */
#include "fake_library.h"

#include <algorithm>
#include <cstring>

namespace {

// The shift works on an int, and the cast drops what lies above 16 bits: 0x0112 gives 0x11201,
// then 0x1201.
uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>(v >> 8 | v << 8);
}

}  // namespace

int32_t FakeLibrary::InitLibrary(std::string_view moduleName, bool) {
    initializedModules.emplace_back(moduleName);
    // An empty name unloads: the call may still return 0, but text fetches are refused from then
    // on.
    moduleLoaded = initializeResult == 0 && !moduleName.empty();
    return initializeResult;
}

int32_t FakeLibrary::SetHtmlForm(bool japanese, uint32_t formId) {
    formsSet.emplace_back(japanese, formId);
    return formResult;
}

// Compares whole command words, so the same command with other flags is not counted.
size_t FakeLibrary::Count(uint32_t command) const {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}

int32_t FakeLibrary::Begin(uint32_t command, void* request) {
    commands.push_back(command);
    switch (command & 0xFF) {
        case VKB_CMD_CLEAR:
            if (command & VKB_FREE_ENTRIES) entries.clear();
            if (command & VKB_FREE_THUMBNAIL) thumbnail.clear();
            return (command & 0x300) != 0 ? 0 : -1;
        case VKB_CMD_OPEN:
            openedPaths.emplace_back(static_cast<const char16_t*>(request));
            // A refused open leaves the entries and thumbnail published before in place.
            if (openResult != 0) return openResult;
            entries = fileEntries;
            thumbnail = fileThumbnail;
            thumbnailKind = fileThumbnailKind;
            return static_cast<int32_t>(entries.size());
        case VKB_CMD_BEGIN_ENUMERATION: {
            if (entries.empty() || request == nullptr) return -1;
            const auto* limits = static_cast<const EnumerationRequest*>(request);
            // A negative limit passes through here and is raised to 0 in NextEntry.
            m_rawLimit = std::min(limits->rawLimit, 65536);
            m_cursor = (command & VKB_BACKWARD) ? static_cast<int>(entries.size()) - 1 : 0;
            m_fetches = 0;
            return static_cast<int32_t>(entries.size());
        }
        case VKB_CMD_NEXT_ENTRY:
            return NextEntry((command & VKB_RAW_MODE) != 0, request);
        case VKB_CMD_GET_THUMBNAIL: {
            if (thumbnail.empty()) return VKB_E_NO_THUMBNAIL;
            auto* fetch = static_cast<ThumbnailRequest*>(request);
            // Bytes are copied only when the caller already knows the exact size. A first call
            // with size 0 learns it, and a second with that size and a buffer gets the data; both
            // return 0.
            if (fetch->size == static_cast<int32_t>(thumbnail.size()) && fetch->buffer != nullptr)
                std::memcpy(fetch->buffer, thumbnail.data(), thumbnail.size());
            fetch->kind = thumbnailKind;
            fetch->size = static_cast<int32_t>(thumbnail.size());
            return 0;
        }
        case VKB_CMD_WRITE_REPORT: {
            const size_t size = (command & 0xFF00) == VKB_STYLE_CSV    ? sizeof(CsvReportRequest)
                                : (command & 0xFF00) == VKB_STYLE_HTML ? sizeof(HtmlReportRequest)
                                                                       : sizeof(OfficeReportRequest);
            const auto* bytes = static_cast<const uint8_t*>(request);
            // Copied whole, so LastReportAs works after the caller's request is gone, even when
            // the report is refused for lack of entries.
            lastReport.assign(bytes, bytes + size);
            if (entries.empty()) return -1;
            return reportResult;
        }
        default:
            return -1;
    }
}

int32_t FakeLibrary::NextEntry(bool raw, void* request) {
    if (entries.empty() || request == nullptr) return -1;
    // A failing fetch is counted but does not move the cursor, so the next one gets the same
    // entry. The count starts at 0, so -1 does not match.
    if (m_fetches++ == nextEntryFailsAt) return -1;
    if (!raw && !moduleLoaded) return VKB_E_NO_MODULE;
    const Entry& entry = entries[static_cast<size_t>(m_cursor)];
    if (raw) {
        auto* bytes = static_cast<uint8_t*>(request);
        const bool big = entry.byteOrder == VKB_BYTE_ORDER_MM;
        // The head is given in the entry's own byte order: an MM tag 0x010F goes out as 0x0F01.
        // The value bytes are copied as stored.
        RawEntryRequest head{entry.byteOrder, big ? Swap16(entry.tag) : entry.tag,
                             big ? Swap16(entry.rawType) : entry.rawType, 0,
                             big ? __builtin_bswap32(entry.rawCount) : entry.rawCount};
        std::memcpy(bytes, &head, sizeof head);
        const size_t n = std::min(entry.rawBytes.size(), static_cast<size_t>(std::max(m_rawLimit, 0)));
        std::memcpy(bytes + VKB_RAW_VALUE_OFFSET, entry.rawBytes.data(), n);
    } else {
        auto* text = static_cast<EntryRequest*>(request);
        text->kind = entry.kind;
        text->tag = entry.tag;
        std::strcpy(text->name, entry.name.c_str());
        std::strcpy(text->value, entry.value.c_str());
    }
    // Entry 0 is delivered together with this code, not before it.
    if (m_cursor == 0) return VKB_LAST_ENTRY;
    --m_cursor;
    return 0;
}

int32_t FakeLibrary::GetFileVersion(const char16_t* fileName, int32_t* major, int32_t* minor, int32_t* build,
                                    int32_t* revision) {
    const auto found = versions.find(fileName);
    // An unknown name leaves the four outputs untouched.
    if (found == versions.end()) return -1;
    *major = found->second[0];
    *minor = found->second[1];
    *build = found->second[2];
    *revision = found->second[3];
    return 0;
}

/*
 * Carries out the commands on one working object: opening a file, walking its entries, handing out
 * its thumbnail and writing reports. Open fills a staging store and publishes it only on success,
 * and the other commands here read the published store. BeginEnumeration sets the cursor and text
 * limits in the shared context, and NextEntry uses and advances them. WriteReport goes over the
 * same entries by itself, without touching the cursor.
 */
#include "interface/exif.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "interface/open_visitor.h"
#include "parsing/tiff_source.h"
#include "platform/text_encoding.h"
#include "thumbnail/thumbnail_request.h"
#include "vkbcore.h"

namespace vkb {

namespace {

// Callers' records need not be aligned: fields are written byte-wise.
template <typename T>
void StoreField(void* record, size_t offset, T value) {
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// Copies `text` NUL-terminated into `limit` bytes at `out`. False when the
// text had to be cut or there is no room at all (nothing is written then).
bool CopyText(std::string_view text, char* out, int32_t limit) {
    if (limit < 1) return false;
    // One byte is set aside for the NUL, so a limit of 1 writes an empty string and reports
    // success only for an empty text.
    const size_t room = static_cast<size_t>(limit) - 1;
    const size_t n = std::min(text.size(), room);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return text.size() <= room;
}

}  // namespace

// Freeing the entries also puts the cursor back on 0/0 but keeps its direction. The result is 0 as
// soon as either flag is given, whether or not there was something to free.
int32_t CExif::Clear(uint32_t options) {
    const bool freeThumbnail = options & VKB_FREE_THUMBNAIL;
    const bool freeEntries = options & VKB_FREE_ENTRIES;
    if (freeThumbnail) context_.published.FreeThumbnail();
    if (freeEntries) {
        context_.published.FreeEntries();
        context_.cursor.directory = 0;
        context_.cursor.entry = 0;
    }
    return (freeThumbnail || freeEntries) ? 0 : -1;
}

int32_t CExif::Open(const char16_t* path, uint32_t options) {
    if (path == nullptr) return -1;
    // Any other option bit is dropped here, so neither the visitor nor the parser sees it.
    options &= kOptionCaptureThumbnail | kOptionNoUnits;

    // Work starts from an empty staging store, and the published one stays untouched until the
    // end, so after a failed Open the previous file's entries can still be enumerated.
    context_.staging.Clear();
    OpenVisitor visitor(LanguageTexts(), options, context_.staging, captureRecord_);
    int32_t result;
    try {
        result = OpenSource(source_, Utf16ToUtf8(path), options, visitor, context_.staging);
    } catch (const std::bad_alloc&) {
        result = VKB_E_NO_MEMORY;
    }
    // Negative results are failures; what was gathered up to then is thrown away rather than
    // published.
    if (result < 0) {
        context_.staging.Clear();
        return result;
    }
    // Publishing moves the staging store: nothing is copied, so it cannot fail.
    context_.published = std::move(context_.staging);
    // A moved-from store need not be empty, so a new one takes its place. The cursor and limits
    // are not reset by an Open; BeginEnumeration does that.
    context_.staging = EntryStore{};
    return context_.published.EntryCount();
}

int32_t CExif::BeginEnumeration(uint32_t options, const void* request) {
    EnumerationCursor& cursor = context_.cursor;
    // Happens even when the call is then refused, so a failed call can turn a backward walk into a
    // forward one from the same position.
    cursor.backward = false;
    const EntryStore& store = context_.published;
    if (store.Empty() || request == nullptr) return -1;

    EnumerationRequest limits;
    std::memcpy(&limits, request, sizeof limits);
    // Caps what the caller claims: 1000 becomes 512, while 0 or a negative number passes through
    // and stops the copying of that field.
    context_.nameLimit = std::min(limits.nameLimit, int32_t{512});
    context_.valueLimit = std::min(limits.valueLimit, int32_t{65536});
    context_.rawLimit = std::min(limits.rawLimit, int32_t{65536});

    if (options & VKB_BACKWARD) {
        cursor.backward = true;
        cursor.directory = store.DirectoryCount() - 1;
        // The walk starts at the end of the last directory; the Empty check above is what allows
        // back() to be called.
        cursor.entry = static_cast<int32_t>(store.directories.back().size()) - 1;
    } else {
        cursor.directory = 0;
        cursor.entry = 0;
    }
    return store.EntryCount();
}

// Null when the cursor lies outside the published store, which can happen after an Open or a Clear
// that changed the store since the cursor was placed.
const Entry* CExif::EntryUnderCursor() const {
    const EnumerationCursor& cursor = context_.cursor;
    const auto& directories = context_.published.directories;
    if (cursor.directory < 0 || cursor.directory >= static_cast<int32_t>(directories.size()))
        return nullptr;
    const auto& entries = directories[cursor.directory];
    if (cursor.entry < 0 || cursor.entry >= static_cast<int32_t>(entries.size())) return nullptr;
    return &entries[cursor.entry];
}

// Call only after EntryUnderCursor has found an entry, as the directory is indexed unchecked. At
// either end of the walk the cursor does not move and VKB_LAST_ENTRY is returned together with the
// entry just delivered.
int32_t CExif::AdvanceCursor() {
    EnumerationCursor& cursor = context_.cursor;
    const auto& directories = context_.published.directories;
    const int32_t lastDirectory = static_cast<int32_t>(directories.size()) - 1;
    if (!cursor.backward) {
        const int32_t lastEntry = static_cast<int32_t>(directories[cursor.directory].size()) - 1;
        if (cursor.directory == lastDirectory && cursor.entry == lastEntry) return VKB_LAST_ENTRY;
        // Directories of 2 and 3 entries are walked 0/0, 0/1, 1/0, 1/1, 1/2.
        if (cursor.entry < lastEntry) {
            ++cursor.entry;
        } else {
            ++cursor.directory;
            cursor.entry = 0;
        }
    } else {
        if (cursor.directory == 0 && cursor.entry == 0) return VKB_LAST_ENTRY;
        if (cursor.entry > 0) {
            --cursor.entry;
        } else {
            --cursor.directory;
            // Uses the directory index already lowered, so the walk enters the previous directory
            // at its end.
            cursor.entry = static_cast<int32_t>(directories[cursor.directory].size()) - 1;
        }
    }
    return 0;
}

int32_t CExif::NextEntry(uint32_t options, void* request) {
    if (context_.published.Empty() || request == nullptr) return -1;
    return (options & VKB_RAW_MODE) ? NextRawEntry(request) : NextTextEntry(request);
}


int32_t CExif::NextTextEntry(void* request) {
    // Only text mode depends on the language texts; raw mode works without them.
    if (LanguageTexts() == nullptr) return VKB_E_NO_MODULE;
    EntryRequest fetch;
    std::memcpy(&fetch, request, sizeof fetch);
    if (fetch.name == nullptr || fetch.value == nullptr) return -1;
    const Entry* entry = EntryUnderCursor();
    if (entry == nullptr) return -1;

    StoreField(request, offsetof(EntryRequest, kind), entry->kind);
    StoreField(request, offsetof(EntryRequest, tag), entry->tag);
    const bool nameCopied = CopyText(entry->name, fetch.name, context_.nameLimit);
    const bool valueCopied = CopyText(entry->value, fetch.value, context_.valueLimit);
    // A single cut text still counts as delivered. Only when neither text is complete does the
    // call fail, leaving the cursor on this entry.
    if (!nameCopied && !valueCopied) return -1;
    return AdvanceCursor();
}

int32_t CExif::NextRawEntry(void* request) {
    const Entry* entry = EntryUnderCursor();
    if (entry == nullptr) return -1;

    auto* bytes = static_cast<uint8_t*>(request);
    const int32_t limit = context_.rawLimit;
    if (limit >= 1) {
        // Type and count are held in the file's byte order, and a big-endian file's are swapped to
        // compute the size: a stored 0x0300 becomes 3.
        const bool big = entry->byteOrder == VKB_BYTE_ORDER_MM;
        const uint16_t type = big ? __builtin_bswap16(entry->rawType) : entry->rawType;
        const uint32_t count = big ? __builtin_bswap32(entry->rawCount) : entry->rawCount;
        // The product needs 64 bits, as the count alone can fill 32. It is then cut to the limit:
        // 12 bytes under a limit of 8, with 4 held, give 4 copied and 4 zeros.
        const uint64_t size = uint64_t{TypeSize(type)} * count;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, static_cast<uint64_t>(limit)));
        // The stored bytes, then the zeros of the rest of the 65536-byte field.
        const size_t stored = std::min(n, entry->rawValue.size());
        uint8_t* area = bytes + VKB_RAW_VALUE_OFFSET;
        // An empty value may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (stored > 0) std::memcpy(area, entry->rawValue.data(), stored);
        if (n > stored) std::memset(area + stored, 0, n - stored);
    }
    // Written even when the limit suppressed the value, so a caller can still learn the tag, type
    // and count.
    StoreField(request, offsetof(RawEntryRequest, byteOrder), entry->byteOrder);
    StoreField(request, offsetof(RawEntryRequest, rawTag), entry->rawTag);
    StoreField(request, offsetof(RawEntryRequest, rawType), entry->rawType);
    StoreField(request, offsetof(RawEntryRequest, rawCount), entry->rawCount);
    return AdvanceCursor();
}

int32_t CExif::GetThumbnail(void* request) {
    return vkb::GetThumbnail(context_.published, request);
}

int32_t CExif::WriteReport(uint32_t options, uint32_t encodingParameter, const void* request) {
    if (request == nullptr || context_.published.Empty()) return -1;
    // The bits are shifted down here to pick the format: options 0x0100 select case 1. Each case
    // copies a whole record of its own type, so the caller's must be at least that large.
    const auto& directories = context_.published.directories;
    // The caller's record may lie anywhere: the writers read a copy.
    switch ((options >> 8) & 0xFF) {
        case 0: {
            auto csv = std::make_unique<CsvReportRequest>();
            std::memcpy(csv.get(), request, sizeof *csv);
            // The null entry with a last argument of 0 comes before the entries, which pass 1. All
            // rows are added before the writer runs, since it is given only the request and the
            // encoding parameter.
            AddCsvRow(nullptr, *csv, 0);
            for (const auto& directory : directories)
                for (const Entry& entry : directory) AddCsvRow(&entry, *csv, 1);
            return WriteCsvReport(*csv, encodingParameter);
        }
        case 1: {
            auto html = std::make_unique<HtmlReportRequest>();
            std::memcpy(html.get(), request, sizeof *html);
            AddHtmlRow(nullptr, html->kindNames, 0);
            for (const auto& directory : directories)
                for (const Entry& entry : directory) AddHtmlRow(&entry, html->kindNames, 1);
            return WriteHtmlReport(*html, encodingParameter);
        }
        case 2: {
            auto office = std::make_unique<OfficeReportRequest>();
            std::memcpy(office.get(), request, sizeof *office);
            // This format shares the HTML rows, so the kind names come from the HTML record nested
            // in the office one.
            AddHtmlRow(nullptr, office->html.kindNames, 0);
            for (const auto& directory : directories)
                for (const Entry& entry : directory) AddHtmlRow(&entry, office->html.kindNames, 1);
            return WriteOfficeReport(*office, encodingParameter);
        }
        default:
            return -1;
    }
}

}  // namespace vkb

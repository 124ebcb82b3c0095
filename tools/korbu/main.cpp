// korbu: the command-line front end of vkbcore.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "options.h"
#include "platform/version_stamp.h"
#include "raw_value_text.h"
#include "result_message.h"
#include "text_listing.h"
#include "vkbcore.h"

#include <utf8.h>

// korbu's own file and product version, for the library's version query.
VKB_VERSION_STAMP(4, 1600, 14032, 1);

namespace {

// File names are bytes on Linux; the library takes them as UTF-16 and turns
// them back into UTF-8.
std::u16string ToUtf16(const std::string& text) {
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    return utf8::utf8to16(valid);
}

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>(v >> 8 | v << 8); }
uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }

// Lists one file's entries in raw mode; false when the file failed.
bool ListRaw(const std::string& path) {
    const std::u16string wide = ToUtf16(path);
    const int32_t opened = vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str()));
    if (opened < 0) {
        std::fprintf(stderr, "korbu: %s: %s (error %d)\n", path.c_str(),
                     korbu::ResultMessage(opened).c_str(), opened);
        return false;
    }
    std::printf("%s: %d entries\n", path.c_str(), opened);
    if (opened == 0) return true;

    EnumerationRequest limits{0, 0, 65536};
    const int32_t total = vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 65536);
    std::printf("%-6s  %-9s  %10s  %s\n", "Tag", "Type", "Count", "Value");
    for (int32_t i = 0; i < total; ++i) {
        const int32_t r = vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data());
        if (r < 0) {
            std::fprintf(stderr, "korbu: %s: entry %d: %s (error %d)\n", path.c_str(), i,
                         korbu::ResultMessage(r).c_str(), r);
            return false;
        }
        RawEntryRequest head;
        std::memcpy(&head, record.data(), sizeof head);
        korbu::RawEntry entry;
        entry.bigEndian = head.byteOrder == VKB_BYTE_ORDER_MM;
        entry.tag = entry.bigEndian ? Swap16(head.rawTag) : head.rawTag;
        entry.type = entry.bigEndian ? Swap16(head.rawType) : head.rawType;
        entry.count = entry.bigEndian ? Swap32(head.rawCount) : head.rawCount;
        entry.data = {record.data() + VKB_RAW_VALUE_OFFSET,
                      korbu::DeliveredBytes(entry.type, entry.count, 65536)};
        std::printf("0x%04x  %-9s  %10u  %s\n", entry.tag, korbu::TypeName(entry.type).c_str(),
                    entry.count, korbu::RawValueText(entry).c_str());
    }
    return true;
}

// Lists one file's entries as text: kind, tag, name and value text.
bool ListText(const std::string& path, bool noUnits) {
    const std::u16string wide = ToUtf16(path);
    const uint32_t open = VKB_CMD_OPEN | (noUnits ? VKB_NO_UNITS : 0u);
    const int32_t opened = vkbBegin(open, const_cast<char16_t*>(wide.c_str()));
    if (opened < 0) {
        std::fprintf(stderr, "korbu: %s: %s (error %d)\n", path.c_str(),
                     korbu::ResultMessage(opened).c_str(), opened);
        return false;
    }
    std::printf("%s: %d entries\n", path.c_str(), opened);
    if (opened == 0) return true;

    EnumerationRequest limits{512, 65536, 0};
    const int32_t total = vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    std::vector<char> name(512), value(65536);
    std::vector<korbu::TextRow> rows;
    for (int32_t i = 0; i < total; ++i) {
        EntryRequest request{};
        request.name = name.data();
        request.value = value.data();
        name[0] = value[0] = '\0';
        const int32_t r = vkbBegin(VKB_CMD_NEXT_ENTRY, &request);
        if (r < 0) {
            std::fprintf(stderr, "korbu: %s: entry %d: %s (error %d)\n", path.c_str(), i,
                         korbu::ResultMessage(r).c_str(), r);
            return false;
        }
        rows.push_back({request.kind, request.tag, name.data(), value.data()});
    }
    std::fputs(korbu::FormatListing(rows).c_str(), stdout);
    return true;
}

bool LoadModule(korbu::Language language) {
    const char* module = korbu::ModuleName(language);
    const std::u16string wide = ToUtf16(module);
    const InitializeRequest request{wide.c_str()};
    const int32_t r = vkbInitialize(&request);
    if (r == 0) return true;
    std::fprintf(stderr,
                 "korbu: %s: the language module cannot be loaded (error %d); it is looked for "
                 "next to the library, next to korbu, in the current folder and in the "
                 "installed data folder\n",
                 module, r);
    return false;
}

bool PrintChecksum(const std::string& path) {
    const std::u16string wide = ToUtf16(path);
    const uint32_t crc = static_cast<uint32_t>(
        vkbBegin(VKB_CMD_FILE_CHECKSUM, const_cast<char16_t*>(wide.c_str())));
    // The library answers 0 both for an empty file and for one it cannot
    // open; only the second is a failure.
    if (crc == 0) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
        } else {
            std::fprintf(stderr, "korbu: %s: cannot be opened\n", path.c_str());
            return false;
        }
    }
    std::printf("%s: CRC-32 0x%08X\n", path.c_str(), crc);
    return true;
}

bool PrintFileVersion(const std::string& path) {
    const std::u16string wide = ToUtf16(path);
    int32_t major = 0, minor = 0, build = 0, revision = 0;
    const int32_t r = vkbGetFileVersion(wide.c_str(), &major, &minor, &build, &revision);
    if (r != 0) {
        std::fprintf(stderr,
                     "korbu: %s: not found, or carries no version information (error %d)\n",
                     path.c_str(), r);
        return false;
    }
    std::printf("%s: version %d.%d.%d.%d\n", path.c_str(), major, minor, build, revision);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const korbu::ParsedOptions parsed = korbu::ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "korbu: %s\n\n%s", parsed.error.c_str(), korbu::kUsage);
        return 2;
    }
    const korbu::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(korbu::kUsage, stdout);
        return 0;
    }
    bool failed = false;
    for (const std::string& file : options.checksumFiles) failed |= !PrintChecksum(file);
    for (const std::string& file : options.versionFiles) failed |= !PrintFileVersion(file);
    if (options.files.empty()) return failed ? 1 : 0;

    if (!options.raw && !LoadModule(options.language)) return 1;
    for (size_t i = 0; i < options.files.size(); ++i) {
        if (i > 0) std::putchar('\n');
        const std::string& file = options.files[i];
        const bool listed = options.raw ? ListRaw(file) : ListText(file, options.noUnits);
        failed |= !listed;
    }
    return failed ? 1 : 0;
}

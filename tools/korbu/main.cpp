// korbu: the command-line front end of vkbcore.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "options.h"
#include "raw_value_text.h"
#include "result_message.h"
#include "vkbcore.h"

#include <utf8.h>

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
    for (size_t i = 0; i < options.files.size(); ++i) {
        if (i > 0) std::putchar('\n');
        if (!ListRaw(options.files[i])) failed = true;
    }
    return failed ? 1 : 0;
}

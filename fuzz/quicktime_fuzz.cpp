// Videos: the first input byte picks what the file starts with (a
// QuickTime, MP4, M4V or 3GP file-type box, or the 'wide' box an old movie
// without one starts with),
// the rest are the boxes behind it. Each is opened with the metadata beyond
// Exif and the English module, and its record made: the QuickTime entries,
// the summary made of them (dates, ISO 6709 points) and the XMP blocks go
// through every path a hostile box can reach. The record must be strict
// JSON with as many entries as the Open counted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "json_check.h"
#include "vkbcore.h"

namespace {

std::string FileType(const char (&brand)[5]) {
    std::string box(
        "\0\0\0\x14"
        "ftyp",
        8);
    box.append(brand, 4);
    box.append("\0\0\x02\0", 4);
    box.append(brand, 4);
    return box;
}

const std::array<std::string, 5> kStarts = {FileType("qt  "), FileType("isom"), FileType("M4V "),
                                            FileType("3gp6"), std::string("\0\0\0\x08wide", 8)};

// Every input is a video, never a photo's Exif (open_fuzz's); still, as in
// record_fuzz, only the records of a few entries carry the raw bytes, so
// that the many entries of a hostile movie make no record of megabytes.
constexpr int32_t kEntriesWithRaw = 8;

VkbContext* EnglishContext() {
    VkbContext* context = vkbContextCreate();
    const InitializeRequest request{u"vkb4enu.dll"};
    if (context == nullptr || vkbContextInitialize(context, &request) != 0) __builtin_trap();
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VkbContext* const context = EnglishContext();
    static std::string file, record;
    if (size == 0) return 0;
    file = kStarts[data[0] % kStarts.size()];
    file.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const int32_t opened = vkbContextOpenMemory(context, file.data(), file.size(), VKB_OPEN_ALL_METADATA);
    const uint32_t parts = opened <= kEntriesWithRaw ? VKB_RECORD_ALL : VKB_RECORD_ALL & ~VKB_RECORD_RAW;
    const int64_t length = vkbContextRecord(context, parts, nullptr, 0);
    if (length < 0) __builtin_trap();
    record.resize(static_cast<size_t>(length));
    if (vkbContextRecord(context, parts, record.data(), record.size()) != length) __builtin_trap();
    vkb_fuzz::Touch(record.data(), record.size());
    const nlohmann::json whole = vkb_fuzz::ParseJson(record);
    if (whole.at("result").at("code") != (opened < 0 ? opened : 0)) __builtin_trap();
    if (opened >= 0 && whole.at("entries").size() != static_cast<size_t>(opened)) __builtin_trap();
    return 0;
}

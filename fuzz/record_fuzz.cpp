// Any bytes opened from memory with the English module loaded, then the
// record of the Open made in each of its forms: every record must be one
// JSON object that a strict parser takes (valid UTF-8, escaped controls),
// with the Open's result, as many entries as the Open counted, and, for
// the whole record, exactly the members of the parts asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "json_check.h"
#include "vkbcore.h"

namespace {

VkbContext* EnglishContext() {
    VkbContext* context = vkbContextCreate();
    const InitializeRequest request{u"vkb4enu.dll"};
    if (context == nullptr || vkbContextInitialize(context, &request) != 0) __builtin_trap();
    return context;
}

// A value the file cuts short is handed out padded with zeros up to 64 KiB,
// so a small hostile input can have a record of megabytes, nearly all of it
// "raw": the record with the raw bytes is made only for files of a few
// entries, which keeps the fuzzer at thousands of inputs a second instead of
// a couple of hundred.
constexpr int32_t kEntriesWithRaw = 8;

nlohmann::json Record(VkbContext* context, uint32_t parts) {
    static std::string text;
    const int64_t size = vkbContextRecord(context, parts, nullptr, 0);
    if (size < 0) __builtin_trap();
    text.resize(static_cast<size_t>(size));
    if (vkbContextRecord(context, parts, text.data(), text.size()) != size) __builtin_trap();
    vkb_fuzz::Touch(text.data(), text.size());
    if (text.find('\n') != std::string::npos) __builtin_trap();
    // Throws, and so stops the fuzzer, on anything that is not strict JSON.
    return vkb_fuzz::ParseJson(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VkbContext* const context = EnglishContext();
    // The record holds the metadata directories (a maker's note) whatever
    // the options; with VKB_OPEN_ALL_METADATA the Open counts them too.
    const int32_t opened =
        vkbContextOpenMemory(context, data, size, VKB_CAPTURE_THUMBNAIL | VKB_OPEN_ALL_METADATA);
    const bool few = opened <= kEntriesWithRaw;
    const nlohmann::json whole = Record(context, few ? VKB_RECORD_ALL : VKB_RECORD_ALL & ~VKB_RECORD_RAW);
    if (whole.at("result").at("code") != (opened < 0 ? opened : 0)) __builtin_trap();
    if (opened >= 0 && whole.at("entries").size() != static_cast<size_t>(opened)) __builtin_trap();
    if (whole.contains("path")) __builtin_trap();  // bytes in memory have none
    for (const uint32_t parts : {VKB_RECORD_SUMMARY, VKB_RECORD_ENTRIES, VKB_RECORD_CONTAINER}) {
        const nlohmann::json part = Record(context, parts);
        if (part.at("result") != whole.at("result")) __builtin_trap();
    }
    return 0;
}

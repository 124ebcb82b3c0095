// The maker notes: the first byte picks a maker (its IFD0 Make and its
// note's header) and the file's byte order, the rest is the note after its
// header. The bytes are put into a TIFF structure as the Exif directory's
// MakerNote and opened from memory with the English module and
// VKB_OPEN_ALL_METADATA. Then every entry is read as text, each of a kind
// the Open can give, and the record must be strict JSON with as many
// entries as the Open counted. Offsets outside the note, loops, huge counts
// and a header of another maker's than the Make's are the mutations' own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "json_check.h"
#include "vkbcore.h"

namespace {

using namespace std::string_view_literals;

struct Maker {
    std::string_view make;
    std::string_view header;
};

// One per family and layout; a Make whose note no reader knows; and notes
// with another maker's header than the Make says.
constexpr Maker kMakers[] = {
    {"Canon"sv, ""sv},
    {"NIKON CORPORATION"sv, "Nikon\0\x02\x10\0\0MM\0\x2a\0\0\0\x08"sv},
    {"NIKON"sv, "Nikon\0\x01\0"sv},
    {"SONY"sv, "SONY DSC \0\0\0"sv},
    {"SONY"sv, ""sv},
    {"FUJIFILM"sv, "FUJIFILM\x0c\0\0\0"sv},
    {"OLYMPUS CORPORATION"sv, "OLYMPUS\0II\x03\0"sv},
    {"OLYMPUS OPTICAL CO.,LTD"sv, "OLYMP\0\x01\0"sv},
    {"OM Digital Solutions"sv, "OM SYSTEM\0\0\0MM\x04\0"sv},
    {"Panasonic"sv, "Panasonic\0\0\0"sv},
    {"PENTAX"sv, "AOC\0MM"sv},
    {"PENTAX"sv, "AOC\0\0\0"sv},
    {"SAMSUNG"sv, ""sv},
    {"Apple"sv, "Apple iOS\0\0\x01MM"sv},
    {"EASTMAN KODAK COMPANY"sv, ""sv},
    {"Canon"sv, "Apple iOS\0\0\x01MM"sv},
    {"SONY"sv, "OLYMPUS\0II\x03\0"sv},
};
constexpr size_t kMakerCount = sizeof kMakers / sizeof kMakers[0];

void Put16(std::string& out, bool big, uint16_t v) {
    out += static_cast<char>(big ? v >> 8 : v & 0xFF);
    out += static_cast<char>(big ? v & 0xFF : v >> 8);
}
void Put32(std::string& out, bool big, uint32_t v) {
    Put16(out, big, static_cast<uint16_t>(big ? v >> 16 : v & 0xFFFF));
    Put16(out, big, static_cast<uint16_t>(big ? v & 0xFFFF : v >> 16));
}
void PutEntry(std::string& out, bool big, uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
    Put16(out, big, tag);
    Put16(out, big, type);
    Put32(out, big, count);
    Put32(out, big, field);
}

//   header (8) | IFD0 at 8: Make, ExifIFD (2 + 24 + 4) | Make's text at 38 |
//   Exif IFD: MakerNote (2 + 12 + 4) | the note: header, then the input
std::string TiffOf(const Maker& maker, bool big, std::string_view body) {
    std::string make(maker.make);
    make += '\0';
    const uint32_t makeAt = 8 + 2 + 24 + 4;
    const uint32_t exifAt = makeAt + static_cast<uint32_t>(make.size());
    const uint32_t noteAt = exifAt + 2 + 12 + 4;
    const uint32_t noteSize = static_cast<uint32_t>(maker.header.size() + body.size());
    std::string tiff = big ? std::string("MM\0\x2a", 4) : std::string("II\x2a\0", 4);
    Put32(tiff, big, 8);
    Put16(tiff, big, 2);
    PutEntry(tiff, big, 0x010F, 2, static_cast<uint32_t>(make.size()), makeAt);
    PutEntry(tiff, big, 0x8769, 4, 1, exifAt);
    Put32(tiff, big, 0);
    tiff += make;
    Put16(tiff, big, 1);
    PutEntry(tiff, big, 0x927C, 7, noteSize, noteAt);
    Put32(tiff, big, 0);
    tiff += maker.header;
    tiff += body;
    return tiff;
}

VkbContext* EnglishContext() {
    VkbContext* context = vkbContextCreate();
    const InitializeRequest request{u"vkb4enu.dll"};
    if (context == nullptr || vkbContextInitialize(context, &request) != 0) __builtin_trap();
    return context;
}

bool KnownKind(uint32_t kind) {
    return kind == VKB_KIND_TIFF || kind == VKB_KIND_EXIF || kind == VKB_KIND_MAKER_NOTE ||
           kind == VKB_KIND_MAKER_NOTE_EQUIPMENT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static VkbContext* const context = EnglishContext();
    const Maker& maker = kMakers[(data[0] & 0x7F) % kMakerCount];
    const std::string tiff =
        TiffOf(maker, (data[0] & 0x80) != 0, {reinterpret_cast<const char*>(data) + 1, size - 1});

    // IFD0's two entries and the MakerNote always; the note's on top.
    const int32_t count = vkbContextOpenMemory(context, tiff.data(), tiff.size(), VKB_OPEN_ALL_METADATA);
    if (count < 3) __builtin_trap();
    static std::vector<char> name(512), value(65536);
    EnumerationRequest limits{512, 65536, 65536};
    if (vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, &limits) != count) __builtin_trap();
    for (int32_t i = 0; i < count; ++i) {
        EntryRequest request{0, 0, 0, name.data(), value.data()};
        if (vkbContextBegin(context, VKB_CMD_NEXT_ENTRY, &request) != (i + 1 == count ? VKB_LAST_ENTRY : 0))
            __builtin_trap();
        if (!KnownKind(request.kind)) __builtin_trap();
        vkb_fuzz::TouchText(name.data());
        vkb_fuzz::TouchText(value.data());
    }

    static std::string text;
    const uint32_t parts = VKB_RECORD_ALL & ~VKB_RECORD_RAW;
    const int64_t length = vkbContextRecord(context, parts, nullptr, 0);
    if (length < 0) __builtin_trap();
    text.resize(static_cast<size_t>(length));
    if (vkbContextRecord(context, parts, text.data(), text.size()) != length) __builtin_trap();
    const nlohmann::json record = vkb_fuzz::ParseJson(text);
    if (record.at("entries").size() != static_cast<size_t>(count)) __builtin_trap();

    // Without the option the Exif entries alone are counted.
    if (vkbContextOpenMemory(context, tiff.data(), tiff.size(), 0) != 3) __builtin_trap();
    return 0;
}

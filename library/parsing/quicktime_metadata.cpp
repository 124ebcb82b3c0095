#include "parsing/quicktime_metadata.h"

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parsing/container_limits.h"
#include "parsing/quicktime_box_fields.h"
#include "parsing/quicktime_values.h"

namespace vkb {

namespace {

// The user type of the 'uuid' box that holds XMP.
constexpr std::array<uint8_t, 16> kXmpUuid = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                              0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

constexpr uint32_t kMdta = FourCc("mdta");

// The four-character codes of user data and of item lists that name an
// entry of their own ('\xA9' is the copyright sign in Mac Roman's and
// Latin-1's place).
struct CodeTag {
    uint32_t code;
    QuickTimeTag tag;
};
constexpr uint32_t Copyright(const char (&name)[4]) {
    return uint32_t{0xA9} << 24 | uint32_t{static_cast<uint8_t>(name[0])} << 16 |
           uint32_t{static_cast<uint8_t>(name[1])} << 8 | uint32_t{static_cast<uint8_t>(name[2])};
}
constexpr CodeTag kCodeTags[] = {
    {Copyright("xyz"), kQtGpsCoordinates},
    {Copyright("mak"), kQtMake},
    {Copyright("mod"), kQtModel},
    {Copyright("swr"), kQtSoftware},
    {Copyright("day"), kQtContentCreateDate},
    {Copyright("too"), kQtEncoder},
    {Copyright("nam"), kQtTitle},
    {Copyright("cmt"), kQtComment},
};

// The keys of QuickTime metadata that name an entry of their own.
struct KeyTag {
    std::string_view key;
    QuickTimeTag tag;
};
constexpr KeyTag kKeyTags[] = {
    {"com.apple.quicktime.make", kQtMake},
    {"com.apple.quicktime.model", kQtModel},
    {"com.apple.quicktime.software", kQtSoftware},
    {"com.apple.quicktime.creationdate", kQtCreationDate},
    {"com.apple.quicktime.location.ISO6709", kQtGpsCoordinates},
    {"com.apple.quicktime.content.identifier", kQtContentIdentifier},
};

std::optional<QuickTimeTag> TagOfCode(uint32_t code) {
    for (const CodeTag& row : kCodeTags)
        if (row.code == code) return row.tag;
    return std::nullopt;
}

std::optional<QuickTimeTag> TagOfKey(std::string_view key) {
    for (const KeyTag& row : kKeyTags)
        if (row.key == key) return row.tag;
    return std::nullopt;
}

// The well-known types of a 'data' atom's value.
enum DataType : uint32_t {
    kUtf8 = 1,
    kSignedInteger = 21,    // big-endian, 1 to 8 bytes
    kUnsignedInteger = 22,  // big-endian, 1 to 8 bytes
    kFloat32 = 23,
    kFloat64 = 24,
};

// One value of an item as an entry under `key` (and its number, when it has
// one): texts as texts, numbers as numbers, anything else by its size.
void HandValue(QuickTimeEntries& entries, std::optional<QuickTimeTag> tag, std::string_view key,
               uint32_t type, std::span<const uint8_t> value) {
    const std::string_view text(reinterpret_cast<const char*>(value.data()), value.size());
    if (type == kUtf8) {
        if (tag) return entries.Text(*tag, text);
        return entries.KeyedText(key, text);
    }
    if ((type == kSignedInteger || type == kUnsignedInteger) && !value.empty() && value.size() <= 8) {
        uint64_t number = 0;
        for (const uint8_t byte : value) number = number << 8 | byte;
        if (type == kSignedInteger && value.size() < 8 && (value[0] & 0x80))
            number |= ~uint64_t{0} << (8 * value.size());  // the sign carried into the bytes not stored
        if (type == kUnsignedInteger && number > uint64_t{INT64_MAX})
            return entries.KeyedReal(key, static_cast<double>(number));
        return entries.KeyedInteger(key, static_cast<int64_t>(number));
    }
    if (type == kFloat32 && value.size() == 4) {
        const uint32_t bits = Decode<uint32_t>(value.first<4>(), Endian::kBig);
        return entries.KeyedReal(key, static_cast<double>(std::bit_cast<float>(bits)));
    }
    if (type == kFloat64 && value.size() == 8)
        return entries.KeyedReal(key,
                                 std::bit_cast<double>(Decode<uint64_t>(value.first<8>(), Endian::kBig)));
    entries.KeyedBytes(key, value);
}

// The first 'data' atom of an item:
//   4 bytes size, 'data', 1 byte reserved (0), 3 bytes type, 4 bytes locale,
//   then the value to the end of the atom.
// Its type and value; nothing for an item without one, or a value larger
// than limits::kMaxMetadataValueBytes.
struct DataValue {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};
std::optional<DataValue> ReadData(SourceFile& file, const Box& item, BoxBudget& budget) {
    BoxCursor atoms(file, item, 0, budget);
    const auto data = atoms.Find(FourCc("data"));
    if (!data) return std::nullopt;
    const BoxFields<8> fields(file, *data);
    const auto type = fields.Reader().U32At(0);
    if (!type) return std::nullopt;
    auto bytes = ReadBoxContent(file, *data, 8, limits::kMaxMetadataValueBytes);
    if (!bytes) return std::nullopt;
    return DataValue{*type & 0xFFFFFF, std::move(*bytes)};
}

// The 'keys' box, a FullBox: 4 bytes entry count; each entry 4 bytes size
// (its own 8 bytes included), 4 bytes namespace ('mdta'), then the key's
// name. The box is read whole; a key that runs past it ends the list.
std::vector<std::string> ReadKeys(SourceFile& file, const Box& keys) {
    std::vector<std::string> names;
    const auto bytes = ReadBoxContent(file, keys, 0, limits::kMaxKeysBoxBytes);
    if (!bytes) return names;
    BoundedReader reader(*bytes, Endian::kBig);
    const auto head = reader.ReadU32();
    const auto count = reader.ReadU32();
    if (!head || !count) return names;
    for (uint32_t i = 0; i < std::min(*count, limits::kMaxMetadataKeys); ++i) {
        const auto size = reader.ReadU32();
        const auto space = reader.ReadU32();
        if (!size || !space || *size < 8) break;
        const auto name = reader.Read(*size - 8);
        if (!name) break;
        names.emplace_back(reinterpret_cast<const char*>(name->data()), name->size());
    }
    return names;
}

// The item list ('ilst'): each item a box whose type is the 1-based index
// of its key ('mdta' lists) or a four-character code ('mdir' lists), with
// its value in a 'data' atom.
void ReadItems(SourceFile& file, const Box& ilst, BoxBudget& budget, bool keyed,
               const std::vector<std::string>& keys, QuickTimeEntries& entries) {
    BoxCursor items(file, ilst, 0, budget);
    for (uint32_t n = 0; n < limits::kMaxMetadataItems; ++n) {
        const auto item = items.Next();
        if (!item) return;
        std::string key;
        std::optional<QuickTimeTag> tag;
        if (keyed) {
            // An index that no key has: the lists disagree, and the item
            // cannot be named.
            if (item->type == 0 || item->type > keys.size()) continue;
            key = keys[item->type - 1];
            tag = TagOfKey(key);
        } else {
            key = FourCcText(item->type);
            tag = TagOfCode(item->type);
        }
        const auto value = ReadData(file, *item, budget);
        if (value)
            HandValue(entries, tag, tag ? QuickTimeKey(*tag) : std::string_view(key), value->type,
                      value->bytes);
    }
}

// A QuickTime user data text:
//   2 bytes text size, 2 bytes language, the text (of which the first is
//   read; others in other languages may follow);
// or, as some writers put it, an item with a 'data' atom.
void ReadUserText(SourceFile& file, const Box& box, QuickTimeTag tag, BoxBudget& budget,
                  QuickTimeEntries& entries) {
    const BoxFields<8> head(file, box);
    const BoundedReader reader = head.Reader();
    if (reader.U32At(4) == FourCc("data")) {
        if (const auto value = ReadData(file, box, budget))
            HandValue(entries, tag, QuickTimeKey(tag), value->type, value->bytes);
        return;
    }
    const auto size = reader.U16At(0);
    if (!size || *size == 0 || *size > limits::kMaxUserDataTextBytes) return;
    std::vector<uint8_t> text(*size);
    if (box.ContentSize() < 4u + *size || file.ReadAt(box.content + 4, text) != text.size()) return;
    entries.Text(tag, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

// The 3GPP location box ('loci'), a FullBox: 2 bytes language, the place's
// name (a NUL-ended text), 1 byte role, then longitude, latitude and
// altitude, 4 bytes each in 16.16; the body and notes are not read. Given
// as the ISO 6709 text the other writers give.
void ReadLocation(SourceFile& file, const Box& loci, QuickTimeEntries& entries) {
    const auto bytes = ReadBoxContent(file, loci, 0, limits::kMaxUserDataTextBytes);
    if (!bytes) return;
    BoundedReader reader(*bytes, Endian::kBig);
    if (!reader.Read(6)) return;
    const std::span<const uint8_t> rest = std::span<const uint8_t>(*bytes).subspan(reader.position());
    const auto nul = std::find(rest.begin(), rest.end(), uint8_t{0});
    if (nul == rest.end() || !reader.Read(static_cast<size_t>(nul - rest.begin()) + 1) || !reader.Read(1))
        return;
    const auto longitude = reader.ReadU32(), latitude = reader.ReadU32(), altitude = reader.ReadU32();
    if (!longitude || !latitude || !altitude) return;
    const auto degrees = [](uint32_t fixed) { return static_cast<int32_t>(fixed) / 65536.0; };
    char text[64];
    std::snprintf(text, sizeof text, "%+09.5f%+010.5f%+.3f/", degrees(*latitude), degrees(*longitude),
                  degrees(*altitude));
    entries.Text(kQtGpsCoordinates, text);
}

}  // namespace

bool IsXmpBox(const Box& box) {
    return box.type == FourCc("uuid") && box.userType == kXmpUuid;
}

void HandXmp(SourceFile& file, const Box& box, DirectoryVisitor& visitor) {
    const auto bytes = ReadBoxContent(file, box, 0, limits::kMaxVideoXmpBytes);
    if (!bytes || bytes->empty()) return;
    MetadataBlock block;
    block.format = MetadataFormat::kXmp;
    block.origin = MetadataOrigin::kFile;
    block.bytes = *bytes;
    visitor.OnMetadataBlock(block);
}

void ReadMetadata(SourceFile& file, const Box& meta, BoxBudget& budget, QuickTimeEntries& entries) {
    // In an MP4 file 'meta' is a FullBox; in a QuickTime movie its boxes
    // start at once. The handler, its first box, tells which.
    const BoxFields<8> head(file, meta);
    const uint64_t skip = head.Reader().U32At(4) == FourCc("hdlr") ? 0 : 4;
    std::optional<Box> hdlr, keys, ilst;
    BoxCursor children(file, meta, skip, budget);
    while (const auto box = children.Next()) {
        if (box->type == FourCc("hdlr") && !hdlr) hdlr = box;
        if (box->type == FourCc("keys") && !keys) keys = box;
        if (box->type == FourCc("ilst") && !ilst) ilst = box;
    }
    if (!ilst) return;
    const BoxFields<12> handler(file, hdlr.value_or(Box{}));
    const bool keyed = hdlr && handler.Reader().U32At(8) == kMdta;
    if (keyed && !keys) return;
    ReadItems(file, *ilst, budget, keyed, keyed ? ReadKeys(file, *keys) : std::vector<std::string>{},
              entries);
}

void ReadUserData(SourceFile& file, const Box& udta, BoxBudget& budget, QuickTimeEntries& entries,
                  DirectoryVisitor& visitor) {
    BoxCursor children(file, udta, 0, budget);
    while (const auto box = children.Next()) {
        if (const auto tag = TagOfCode(box->type)) {
            ReadUserText(file, *box, *tag, budget, entries);
        } else if (box->type == FourCc("meta")) {
            ReadMetadata(file, *box, budget, entries);
        } else if (box->type == FourCc("loci")) {
            ReadLocation(file, *box, entries);
        } else if (box->type == FourCc("XMP_")) {
            HandXmp(file, *box, visitor);
        }
    }
}

}  // namespace vkb

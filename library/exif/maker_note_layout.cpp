#include "exif/maker_note_layout.h"

#include <array>

namespace vkb {

namespace {

// Where a header says the note's byte order is.
enum class OrderFrom : uint8_t {
    kFile,       // the file's TIFF header
    kMark,       // "II" or "MM" at `orderAt` in the header
    kLittle,     // always little-endian, whatever the file
    kNikonTiff,  // Nikon's own TIFF header after "Nikon\0" and its version
};

struct HeaderRow {
    std::string_view signature;
    MakerFamily family;
    uint32_t ifdStart;
    NoteBase base;
    uint32_t baseShift;
    OrderFrom order;
    uint32_t orderAt;
};

using namespace std::string_view_literals;

// The headers, longer ones before the shorter ones they begin with:
//
//   Apple      "Apple iOS\0" 00 01 "MM" | IFD (big-endian), offsets from the note
//   Olympus    "OLYMPUS\0" "II" 03 00   | IFD, offsets from the note
//              "OM SYSTEM\0\0\0" "II" 04 00 | IFD, offsets from the note
//              "OLYMP\0" 01 00          | IFD, offsets from the TIFF header
//   Sony       "SONY DSC \0\0\0"        | IFD, offsets from the TIFF header
//              "SONY CAM \0\0\0"        | IFD, offsets from the TIFF header
//   Panasonic  "Panasonic\0\0\0"        | IFD, offsets from the TIFF header
//   Pentax     "PENTAX \0" "II"         | IFD, offsets from the note
//              "AOC\0" "MM"             | IFD, offsets from the note
//              "AOC\0" 2 bytes          | IFD, offsets from the TIFF header
//   Fujifilm   "FUJIFILM" LE32 offset   | ... IFD at that offset (little-endian), offsets from the note
//   Nikon      "Nikon\0" 02 10 00 00 "MM" 00 2A offset | ... IFD; offsets from the note's TIFF header
//              "Nikon\0" 01 00          | IFD, offsets from the TIFF header
constexpr std::array kHeaders = {
    HeaderRow{"Apple iOS\0"sv, MakerFamily::kApple, 14, NoteBase::kNote, 0, OrderFrom::kMark, 12},
    HeaderRow{"OLYMPUS\0"sv, MakerFamily::kOlympus, 12, NoteBase::kNote, 0, OrderFrom::kMark, 8},
    HeaderRow{"OM SYSTEM\0\0\0"sv, MakerFamily::kOlympus, 16, NoteBase::kNote, 0, OrderFrom::kMark, 12},
    HeaderRow{"OLYMP\0"sv, MakerFamily::kOlympus, 8, NoteBase::kTiffHeader, 0, OrderFrom::kFile, 0},
    HeaderRow{"SONY DSC \0\0\0"sv, MakerFamily::kSony, 12, NoteBase::kTiffHeader, 0, OrderFrom::kFile, 0},
    HeaderRow{"SONY CAM \0\0\0"sv, MakerFamily::kSony, 12, NoteBase::kTiffHeader, 0, OrderFrom::kFile, 0},
    HeaderRow{"Panasonic\0\0\0"sv, MakerFamily::kPanasonic, 12, NoteBase::kTiffHeader, 0, OrderFrom::kFile,
              0},
    HeaderRow{"PENTAX \0"sv, MakerFamily::kPentax, 10, NoteBase::kNote, 0, OrderFrom::kMark, 8},
    HeaderRow{"AOC\0MM"sv, MakerFamily::kPentax, 6, NoteBase::kNote, 0, OrderFrom::kMark, 4},
    HeaderRow{"AOC\0II"sv, MakerFamily::kPentax, 6, NoteBase::kNote, 0, OrderFrom::kMark, 4},
    HeaderRow{"AOC\0"sv, MakerFamily::kPentax, 6, NoteBase::kTiffHeader, 0, OrderFrom::kFile, 0},
    HeaderRow{"FUJIFILM"sv, MakerFamily::kFujifilm, 0, NoteBase::kNote, 0, OrderFrom::kLittle, 8},
    HeaderRow{"Nikon\0\x02"sv, MakerFamily::kNikon, 0, NoteBase::kNote, 10, OrderFrom::kNikonTiff, 10},
    HeaderRow{"Nikon\0"sv, MakerFamily::kNikon, 8, NoteBase::kTiffHeader, 0, OrderFrom::kFile, 0},
};

// The makers whose notes have no header: an IFD at the note's first byte,
// its offsets from the TIFF header, in the file's order.
struct MakeRow {
    std::string_view make;
    MakerFamily family;
};
constexpr std::array kHeaderless = {
    MakeRow{"Canon", MakerFamily::kCanon},
    MakeRow{"NIKON", MakerFamily::kNikon},
    MakeRow{"SONY", MakerFamily::kSony},
    MakeRow{"SAMSUNG", MakerFamily::kSamsung},
};

std::optional<ByteOrder> OrderMark(std::span<const uint8_t> head, uint32_t at) {
    if (head.size() < at + 2 || head[at] != head[at + 1]) return std::nullopt;
    if (head[at] == 'I') return ByteOrder::kLittle;
    if (head[at] == 'M') return ByteOrder::kBig;
    return std::nullopt;
}

bool StartsWith(std::span<const uint8_t> head, std::string_view signature) {
    if (head.size() < signature.size()) return false;
    for (size_t i = 0; i < signature.size(); ++i)
        if (head[i] != static_cast<uint8_t>(signature[i])) return false;
    return true;
}

std::optional<MakerNoteLayout> FromHeader(const HeaderRow& row, std::span<const uint8_t> head,
                                          ByteOrder fileOrder) {
    MakerNoteLayout layout{row.family, row.ifdStart, row.base, row.baseShift, fileOrder};
    switch (row.order) {
        case OrderFrom::kFile:
            return layout;
        case OrderFrom::kMark: {
            const auto order = OrderMark(head, row.orderAt);
            if (!order) return std::nullopt;
            layout.order = *order;
            return layout;
        }
        case OrderFrom::kLittle: {
            if (head.size() < row.orderAt + 4) return std::nullopt;
            layout.order = ByteOrder::kLittle;
            layout.ifdStart = Load32(ByteOrder::kLittle, head.subspan(row.orderAt).first<4>());
            return layout;
        }
        case OrderFrom::kNikonTiff: {
            // A TIFF header of the note's own: order mark, 42, the IFD's offset from it.
            const auto order = OrderMark(head, row.orderAt);
            if (!order || head.size() < row.orderAt + 8) return std::nullopt;
            if (Load16(*order, head.subspan(row.orderAt + 2).first<2>()) != 42) return std::nullopt;
            const uint32_t ifd = Load32(*order, head.subspan(row.orderAt + 4).first<4>());
            if (ifd > UINT32_MAX - row.baseShift) return std::nullopt;
            layout.order = *order;
            layout.ifdStart = row.baseShift + ifd;
            return layout;
        }
    }
    return std::nullopt;
}

}  // namespace

bool MakeStartsWith(std::string_view make, std::string_view prefix) {
    if (make.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(make[i]) != lower(prefix[i])) return false;
    }
    return true;
}

std::optional<MakerNoteLayout> IdentifyMakerNote(std::string_view make, std::span<const uint8_t> head,
                                                 ByteOrder fileOrder) {
    for (const HeaderRow& row : kHeaders)
        if (StartsWith(head, row.signature)) return FromHeader(row, head, fileOrder);
    for (const MakeRow& row : kHeaderless)
        if (MakeStartsWith(make, row.make))
            return MakerNoteLayout{row.family, 0, NoteBase::kTiffHeader, 0, fileOrder};
    return std::nullopt;
}

}  // namespace vkb

#include "record/file_kinds.h"

#include <algorithm>
#include <iterator>

#include "exif/byte_order.h"
#include "exif/tags.h"
#include "record/typed_values.h"

namespace vkb {

namespace {

struct KindNames {
    FileKind kind;
    std::string_view container;
    std::string_view article;  // as the name is spoken: "an MP4", "a Minolta MRW"
    std::string_view display;
    bool read;  // its Exif is read
};

// The kinds that are not read are named by what they are, their maker's or
// program's name before the format's where people know them by it.
constexpr KindNames kKinds[] = {
    {FileKind::kUnknown, "unknown", "a", "", false},
    {FileKind::kJpeg, "jpeg", "a", "JPEG", true},
    {FileKind::kTiff, "tiff", "a", "TIFF", true},
    {FileKind::kOrf, "orf", "an", "ORF", true},
    {FileKind::kRw2, "rw2", "an", "RW2", true},
    {FileKind::kCr2, "cr2", "a", "CR2", true},
    {FileKind::kHeif, "heif", "a", "HEIF", true},
    {FileKind::kAvif, "avif", "an", "AVIF", true},
    {FileKind::kCr3, "cr3", "a", "CR3", true},
    {FileKind::kPng, "png", "a", "PNG", true},
    {FileKind::kWebp, "webp", "a", "WebP", true},
    {FileKind::kJxl, "jxl", "a", "JPEG XL", true},
    {FileKind::kMp4, "mp4", "an", "MP4", false},
    {FileKind::kMov, "mov", "a", "QuickTime MOV", false},
    {FileKind::kPsd, "psd", "a", "Photoshop PSD", false},
    {FileKind::kRaf, "raf", "a", "Fujifilm RAF", false},
    {FileKind::kCrw, "crw", "a", "Canon CRW", false},
    {FileKind::kMrw, "mrw", "a", "Minolta MRW", false},
    {FileKind::kX3f, "x3f", "a", "Sigma X3F", false},
    {FileKind::kJp2, "jp2", "a", "JPEG 2000", false},
    {FileKind::kGif, "gif", "a", "GIF", false},
    {FileKind::kBmp, "bmp", "a", "BMP", false},
    {FileKind::kAvi, "avi", "an", "AVI", false},
};

const KindNames& NamesOf(FileKind kind) {
    for (const KindNames& names : kKinds)
        if (names.kind == kind) return names;
    return kKinds[0];
}

// The raw formats that are plain TIFF files, told by the camera's Make (its
// start, in any case).
struct RawMaker {
    std::string_view make;
    std::string_view container;
};
constexpr RawMaker kRawMakers[] = {
    {"NIKON", "nef"},     {"SONY", "arw"},  {"PENTAX", "pef"},        {"RICOH IMAGING", "pef"},
    {"SAMSUNG", "srw"},   {"KODAK", "dcr"}, {"EASTMAN KODAK", "dcr"}, {"HASSELBLAD", "3fr"},
    {"PHASE ONE", "iiq"}, {"LEAF", "mos"},  {"MAMIYA", "mef"},        {"SEIKO EPSON", "erf"},
};

// Compression codes of TIFF's own and of its common extensions; a first
// directory compressed otherwise holds a camera's raw data.
constexpr uint32_t kTiffCompressions[] = {1, 2, 3, 4, 5, 6, 7, 8, 32773, 32946, 34712};

constexpr uint16_t kTagNewSubfileType = 0x00FE;
constexpr uint16_t kTagCompression = 0x0103;
constexpr uint16_t kTagMake = 0x010F;
constexpr uint16_t kTagSubIfds = 0x014A;
constexpr uint16_t kTagDngVersion = 0xC612;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The first number of an entry's value; 0 when it has none.
uint32_t FirstNumber(const Entry& entry) {
    const RawValue value = RawValueOf(entry);
    double number = 0;
    if (NumberCount(value) == 0 || !NumberAt(value, 0).Real(number) || number < 0) return 0;
    return static_cast<uint32_t>(number);
}

// The raw format a TIFF file's first directory shows; empty for none.
std::string_view RawFormatOf(const std::vector<Entry>& ifd0) {
    std::string_view make;
    bool rawSigns = false;
    for (const Entry& entry : ifd0) {
        const uint16_t tag = StoredToHost16(entry.rawTag, entry.byteOrder);
        switch (tag) {
            case kTagDngVersion:
                return "dng";
            case kTagMake:
                make = AsciiText(RawValueOf(entry));
                break;
            case kTagSubIfds:
                rawSigns = true;
                break;
            case kTagNewSubfileType:
                // The first image is a reduced one: the full image is elsewhere.
                rawSigns |= FirstNumber(entry) == 1;
                break;
            case kTagCompression:
                rawSigns |=
                    std::ranges::find(kTiffCompressions, FirstNumber(entry)) == std::end(kTiffCompressions);
                break;
            default:
                break;
        }
    }
    if (!rawSigns) return {};
    for (const RawMaker& maker : kRawMakers)
        if (StartsWithIgnoringCase(make, maker.make)) return maker.container;
    return {};
}

}  // namespace

std::string_view ContainerName(FileKind kind, const EntryStore* entries) {
    if (kind == FileKind::kTiff && entries != nullptr && !entries->directories.empty() &&
        entries->directoryKinds[0] == kIfdTiff)
        if (const std::string_view raw = RawFormatOf(entries->directories[0]); !raw.empty()) return raw;
    return NamesOf(kind).container;
}

std::string NameWithArticle(FileKind kind) {
    const KindNames& names = NamesOf(kind);
    return std::string(names.article) + " " + std::string(names.display);
}

bool IsReadKind(FileKind kind) {
    return NamesOf(kind).read;
}

bool IsVideoKind(FileKind kind) {
    return kind == FileKind::kMp4 || kind == FileKind::kMov;
}

}  // namespace vkb

#include "parsing/file_signature.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

namespace vkb {

namespace {

struct Signature {
    size_t at;  // where in the file the bytes stand
    std::string_view bytes;
    FileKind kind;
};

// Checked in order; the ISO base media files (4 bytes size, 'ftyp') are
// told by their brand below.
constexpr Signature kSignatures[] = {
    {0, std::string_view("\xFF\xD8\xFF", 3), FileKind::kJpeg},
    {0, std::string_view("II*\0", 4), FileKind::kTiff},
    {0, std::string_view("MM\0*", 4), FileKind::kTiff},
    {0, "8BPS", FileKind::kPsd},
    {0, "FUJIFILMCCD-RAW", FileKind::kRaf},
    {6, "HEAPCCDR", FileKind::kCrw},
    {0, std::string_view("\0MRM", 4), FileKind::kMrw},
    {0, "FOVb", FileKind::kX3f},
    {0, std::string_view("\0\0\0\x0cjP  \r\n\x87\n", 12), FileKind::kJp2},
    {0, "GIF87a", FileKind::kGif},
    {0, "GIF89a", FileKind::kGif},
    {8, "AVI ", FileKind::kAvi},
    // QuickTime files older than the file-type box begin with one of these.
    {4, "moov", FileKind::kMov},
    {4, "mdat", FileKind::kMov},
    {4, "wide", FileKind::kMov},
    {4, "pnot", FileKind::kMov},
};

bool Holds(std::span<const uint8_t> head, size_t at, std::string_view bytes) {
    return head.size() >= at + bytes.size() && std::memcmp(head.data() + at, bytes.data(), bytes.size()) == 0;
}

// A BMP file: "BM", its size, and four reserved bytes that are zero.
bool IsBmp(std::span<const uint8_t> head) {
    return Holds(head, 0, "BM") && head.size() >= 14 && head[6] == 0 && head[7] == 0 && head[8] == 0 &&
           head[9] == 0;
}

}  // namespace

FileKind SignatureKind(SourceFile& file) {
    std::array<uint8_t, 16> bytes{};
    const auto head = std::span<const uint8_t>(bytes).first(file.ReadAt(0, bytes));
    // ISO base media whose brands name no photograph: QuickTime by its
    // brand, every other (isom, mp41, mp42, avc1, M4V, 3gp, ...) MP4.
    if (Holds(head, 4, "ftyp")) return Holds(head, 8, "qt  ") ? FileKind::kMov : FileKind::kMp4;
    if (Holds(head, 0, "RIFF") && !Holds(head, 8, "AVI ")) return FileKind::kUnknown;
    for (const Signature& signature : kSignatures)
        if (Holds(head, signature.at, signature.bytes)) return signature.kind;
    if (IsBmp(head)) return FileKind::kBmp;
    return FileKind::kUnknown;
}

}  // namespace vkb

#include "parsing/png_source.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "parsing/container_limits.h"
#include "parsing/decompress.h"
#include "parsing/exif_payload.h"
#include "parsing/iso_bmff.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kSignatureSize = 8;
// A chunk: 4 bytes data length (big-endian, at most 2^31 - 1), 4 bytes
// type, the data, 4 bytes CRC.
constexpr uint64_t kChunkOverhead = 12;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

constexpr char kProfileKeyword[] = "Raw profile type exif";

struct Chunk {
    uint32_t type;
    uint64_t data;    // position of the first data byte
    uint64_t length;  // of the data
};

int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsSpace(uint8_t c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A text chunk's fields up to its text, as (text start, compressed):
//   tEXt: keyword, 0, text
//   zTXt: keyword, 0, 1 byte method (0: zlib), zlib stream
//   iTXt: keyword, 0, 1 byte compressed flag, 1 byte method, language, 0,
//         translated keyword, 0, text (a zlib stream when flagged)
// Nothing when the keyword is not the profile's.
struct ProfileText {
    uint64_t start;  // within the chunk's data
    bool compressed;
};
std::optional<ProfileText> ProfileFields(SourceFile& file, const Chunk& chunk) {
    // The keyword and the iTXt fields behind it; language tags and
    // translated keywords are short, a few hundred bytes are plenty.
    std::array<uint8_t, 512> head{};
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(head.size(), chunk.length));
    const size_t got = file.ReadAt(chunk.data, std::span(head).first(wanted));
    const std::span<const uint8_t> fields(head.data(), got);
    constexpr size_t keywordSize = sizeof kProfileKeyword;  // with its NUL
    if (fields.size() < keywordSize || std::memcmp(fields.data(), kProfileKeyword, keywordSize) != 0)
        return std::nullopt;
    size_t at = keywordSize;
    if (chunk.type == FourCc("tEXt")) return ProfileText{at, false};
    if (chunk.type == FourCc("zTXt")) {
        if (at >= fields.size() || fields[at] != 0) return std::nullopt;
        return ProfileText{at + 1, true};
    }
    // iTXt
    if (at + 2 > fields.size() || fields[at + 1] != 0) return std::nullopt;
    const bool compressed = fields[at] != 0;
    at += 2;
    for (int nul = 0; nul < 2; ++nul) {  // language tag, translated keyword
        const auto end = std::find(fields.begin() + static_cast<ptrdiff_t>(at), fields.end(), 0);
        if (end == fields.end()) return std::nullopt;
        at = static_cast<size_t>(end - fields.begin()) + 1;
    }
    return ProfileText{at, compressed};
}

// The Exif bytes of a profile text chunk, rebuilt in memory.
ExifLocation DecodeProfile(SourceFile& file, const Chunk& chunk) {
    const ExifLocation none = ExifLocation::Failed(VKB_E_NOT_EXIF);
    const auto fields = ProfileFields(file, chunk);
    if (!fields || fields->start > chunk.length) return none;
    const uint64_t start = chunk.data + fields->start;
    const uint64_t size = chunk.length - fields->start;
    std::vector<uint8_t> text;
    if (fields->compressed) {
        if (InflateZlib(file, start, size, limits::kMaxProfileTextBytes, text) != Decompressed::kDone)
            return none;
    } else {
        if (size > limits::kMaxProfileTextBytes) return none;
        text.resize(static_cast<size_t>(size));
        if (file.ReadAt(start, text) != text.size()) return none;
    }
    auto payload = DecodeHexProfile(text);
    if (!payload) return none;
    const uint64_t base = ExifIdentifierLength(*payload);
    return ExifLocation::InMemory(std::move(*payload), base);
}

}  // namespace

std::optional<std::vector<uint8_t>> DecodeHexProfile(std::span<const uint8_t> text) {
    size_t at = 0;
    while (at < text.size() && IsSpace(text[at])) ++at;
    while (at < text.size() && text[at] != '\n') ++at;  // the name line
    while (at < text.size() && IsSpace(text[at])) ++at;
    uint64_t count = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        count = count * 10 + (text[at] - '0');
        if (count > limits::kMaxPayloadBytes) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(count));
    int high = -1;
    for (; at < text.size() && bytes.size() < count; ++at) {
        if (IsSpace(text[at])) continue;
        const int value = HexValue(text[at]);
        if (value < 0) return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    if (bytes.size() != count) return std::nullopt;
    return bytes;
}

ExifLocation FindPngExif(SourceFile& file) {
    std::optional<Chunk> profile;
    uint64_t position = kSignatureSize;
    for (uint32_t n = 0; n < limits::kMaxBoxes; ++n) {
        std::array<uint8_t, 8> header{};
        if (file.ReadAt(position, header) != header.size()) break;
        BoundedReader fields(header, Endian::kBig);
        const uint32_t length = *fields.ReadU32();
        const uint32_t type = *fields.ReadU32();
        // A length past the limit, or past the end of the file, ends the walk.
        if (length > kMaxChunkLength || file.Size() - position < kChunkOverhead + length) break;
        const Chunk chunk{type, position + 8, length};
        if (type == FourCc("eXIf")) {
            // Some writers keep the JPEG identifier in front of the TIFF header.
            return ExifLocation::InFile(chunk.data + ExifIdentifierLength(file, chunk.data, chunk.length),
                                        chunk.data + chunk.length);
        }
        const bool text = type == FourCc("tEXt") || type == FourCc("zTXt") || type == FourCc("iTXt");
        if (text && !profile && ProfileFields(file, chunk)) profile = chunk;
        if (type == FourCc("IEND")) break;
        position += kChunkOverhead + length;
    }
    if (!profile) return ExifLocation::Failed(VKB_E_NOT_EXIF);
    return DecodeProfile(file, *profile);
}

}  // namespace vkb

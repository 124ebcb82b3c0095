// A PNG file's metadata chunks, up to IEND:
//
//   iTXt  keyword "XML:com.adobe.xmp", 0, compressed flag, method (0: zlib),
//         language tag, 0, translated keyword, 0, the packet (a zlib stream
//         when flagged)
//   iCCP  profile name (1 to 79 bytes), 0, method (0: zlib), the profile
//         as a zlib stream
//
// A stream is inflated to at most limits::kMaxMetadataBlockBytes; one that
// is broken or would deliver more is left out.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "parsing/container_limits.h"
#include "parsing/decompress.h"
#include "parsing/metadata_finders.h"
#include "parsing/metadata_limits.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kSignatureSize = 8;
constexpr uint64_t kChunkOverhead = 12;  // length, type, CRC
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

constexpr std::string_view kXmpKeyword{"XML:com.adobe.xmp\0", 18};
constexpr size_t kMaxProfileName = 79;

// The text of a chunk's data from `start` on, inflated when `compressed`.
bool ReadText(SourceFile& file, uint64_t start, uint64_t size, bool compressed, std::vector<uint8_t>& out) {
    if (compressed)
        return InflateZlib(file, start, size, limits::kMaxMetadataBlockBytes, out) == Decompressed::kDone;
    if (size > limits::kMaxMetadataBlockBytes) return false;
    out.resize(static_cast<size_t>(size));
    return file.ReadAt(start, out) == out.size();
}

// The fields in front of the text: a few hundred bytes are plenty for
// keyword, language tag and translated keyword.
std::span<const uint8_t> ReadHead(SourceFile& file, uint64_t data, uint64_t length,
                                  std::array<uint8_t, 512>& head) {
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(head.size(), length));
    return std::span<const uint8_t>(head.data(), file.ReadAt(data, std::span(head).first(wanted)));
}

// Where the packet of an XMP iTXt chunk starts within its data, and whether
// it is compressed; nothing for another keyword.
struct TextStart {
    size_t at;
    bool compressed;
};
std::optional<TextStart> XmpTextStart(std::span<const uint8_t> fields) {
    if (fields.size() < kXmpKeyword.size() + 2 ||
        std::memcmp(fields.data(), kXmpKeyword.data(), kXmpKeyword.size()) != 0)
        return std::nullopt;
    size_t at = kXmpKeyword.size();
    const uint8_t flag = fields[at], method = fields[at + 1];
    if (flag > 1 || method != 0) return std::nullopt;
    at += 2;
    for (int nul = 0; nul < 2; ++nul) {  // language tag, translated keyword
        const auto end = std::find(fields.begin() + static_cast<ptrdiff_t>(at), fields.end(), 0);
        if (end == fields.end()) return std::nullopt;
        at = static_cast<size_t>(end - fields.begin()) + 1;
    }
    return TextStart{at, flag == 1};
}

// Where the zlib stream of an iCCP chunk starts within its data.
std::optional<size_t> ProfileStart(std::span<const uint8_t> fields) {
    const auto nul = std::find(fields.begin(), fields.end(), 0);
    const size_t name = static_cast<size_t>(nul - fields.begin());
    if (nul == fields.end() || name == 0 || name > kMaxProfileName) return std::nullopt;
    if (name + 1 >= fields.size() || fields[name + 1] != 0) return std::nullopt;
    return name + 2;
}

}  // namespace

void FindPngMetadata(SourceFile& file, DirectoryVisitor& visitor) {
    bool xmpHanded = false, profileHanded = false;
    std::vector<uint8_t> text;
    uint64_t position = kSignatureSize;
    for (uint32_t n = 0; n < limits::kMaxBoxes && !(xmpHanded && profileHanded); ++n) {
        std::array<uint8_t, 8> header{};
        if (file.ReadAt(position, header) != header.size()) break;
        BoundedReader fields(header, Endian::kBig);
        const uint32_t length = *fields.ReadU32();
        const uint32_t type = *fields.ReadU32();
        if (length > kMaxChunkLength || file.Size() - position < kChunkOverhead + length) break;
        const uint64_t data = position + 8;
        std::array<uint8_t, 512> head;
        if (type == FourCc("iTXt") && !xmpHanded) {
            if (const auto start = XmpTextStart(ReadHead(file, data, length, head))) {
                if (start->at <= length &&
                    ReadText(file, data + start->at, length - start->at, start->compressed, text)) {
                    HandBlock(visitor, MetadataFormat::kXmp, text);
                    xmpHanded = !text.empty();
                }
            }
        } else if (type == FourCc("iCCP") && !profileHanded) {
            if (const auto start = ProfileStart(ReadHead(file, data, length, head))) {
                if (*start <= length && ReadText(file, data + *start, length - *start, true, text)) {
                    HandBlock(visitor, MetadataFormat::kIccProfile, text);
                    profileHanded = !text.empty();
                }
            }
        }
        if (type == FourCc("IEND")) break;
        position += kChunkOverhead + length;
    }
}

}  // namespace vkb

#pragma once

// QuickTime movies and MP4 files built box by box, for the video reader's
// cases: each function gives one box as its writers lay it out.
//
//   Bytes movie = QtMovie("qt  ", {Mvhd(0, created, 0, 600, 1200), QtTrack(...)});

#include <cstdint>
#include <string>
#include <vector>

#include "tiff_builder.h"

namespace vkbtest {

// The movie header: times in seconds since 1904, version 0 (4-byte fields) or 1 (8-byte).
Bytes Mvhd(uint8_t version, uint64_t created, uint64_t modified, uint32_t timeScale, uint64_t duration);

// The matrix of a track header, its first two rows' a, b, c, d in 16.16.
struct Matrix {
    int32_t a = 0x10000, b = 0, c = 0, d = 0x10000;
};
Bytes Tkhd(uint8_t version, uint32_t trackId, Matrix matrix, uint32_t width, uint32_t height);
Bytes Mdhd(uint8_t version, uint32_t timeScale, uint64_t duration, uint16_t language);
Bytes Hdlr(const std::string& handler);
Bytes Stsd(const std::string& codec);
// The time-to-sample table: {sample count, sample delta} entries.
Bytes Stts(const std::vector<std::pair<uint32_t, uint32_t>>& entries);

// A track of the usual shape: tkhd, then mdia > mdhd, hdlr, minf > stbl > stsd, stts.
struct TrackLayout {
    std::string handler = "vide";
    std::string codec = "avc1";
    uint32_t trackId = 1;
    Matrix matrix;
    uint32_t width = 1920 << 16, height = 1080 << 16;
    uint32_t timeScale = 600;
    uint64_t duration = 1200;
    std::vector<std::pair<uint32_t, uint32_t>> stts{{60, 20}};
};
Bytes QtTrack(const TrackLayout& layout);

// A QuickTime user data text: 2 bytes size, 2 bytes language, the text.
Bytes UserText(const std::string& code, const std::string& text);

// One value of QuickTime metadata: an item of type `index` (a key's 1-based
// index, as 4 big-endian bytes) holding a 'data' atom of `type`.
struct MetadataItem {
    uint32_t index;
    uint32_t type;  // 1 UTF-8, 21 signed, 22 unsigned, 23 float, 24 double
    Bytes value;
};
// 'meta' as a phone writes it (no version and flags): hdlr 'mdta', keys, ilst.
Bytes PhoneMetadata(const std::vector<std::string>& keys, const std::vector<MetadataItem>& items);

// The XMP 'uuid' box around a packet.
Bytes XmpUuid(const std::string& packet);

// A whole file: 'ftyp' of `brand` (none when empty), then `boxes`.
Bytes QtFile(const std::string& brand, const std::vector<Bytes>& boxes);

// A box of a 64-bit size ('largesize': the size field 1).
Bytes LargeBox(const std::string& type, const Bytes& content);

}  // namespace vkbtest

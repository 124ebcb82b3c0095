#include "parsing/container_detect.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "parsing/container_limits.h"
#include "parsing/iso_bmff.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kJxlSignature[12] = {0, 0, 0, 12, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kJxlCodestream[2] = {0xFF, 0x0A};

// Brands of the file-type box that say the file holds HEIF or AVIF images.
constexpr uint32_t kHeifBrands[] = {FourCc("heic"), FourCc("heix"), FourCc("heim"),
                                    FourCc("heis"), FourCc("hevc"), FourCc("mif1"),
                                    FourCc("msf1"), FourCc("avif"), FourCc("avis")};
// Of those, the brands of AVIF: a file that carries one among its brands is
// an AVIF file, whatever general brand (mif1) comes first.
constexpr uint32_t kAvifBrands[] = {FourCc("avif"), FourCc("avis")};
constexpr uint32_t kCr3Brand = FourCc("crx ");
constexpr uint32_t kQuickTimeBrand = FourCc("qt  ");

// QuickTime movies older than the file-type box begin with one of these.
constexpr std::string_view kOldMovieBoxes[] = {"moov", "mdat", "wide", "pnot"};

bool StartsWith(std::span<const uint8_t> head, std::span<const uint8_t> signature) {
    return head.size() >= signature.size() &&
           std::memcmp(head.data(), signature.data(), signature.size()) == 0;
}

// The file-type box at the start of the file:
//   4 bytes size, 'ftyp', 4 bytes major brand, 4 bytes minor version,
//   then compatible brands, 4 bytes each, to the end of the box.
// A file whose brands name no image format is a video (MP4, M4V and 3GP
// have brands of their own, isom, mp42, M4V , 3gp6, ...; a QuickTime movie
// has 'qt  '), as the video readers read them all.
Container FromFileTypeBox(SourceFile& file) {
    std::array<uint8_t, 16 + 4 * limits::kMaxBrands> box{};
    const size_t got = file.ReadAt(0, box);
    BoundedReader reader(std::span<const uint8_t>(box).first(got), Endian::kBig);
    const auto size = reader.ReadU32();
    const auto type = reader.ReadU32();
    const auto major = reader.ReadU32();
    if (!size || !type || !major || *type != FourCc("ftyp") || *size < 16 || !reader.ReadU32())
        return Container::kNone;
    const auto among = [](const auto& brands, uint32_t brand) {
        return std::ranges::find(brands, brand) != std::end(brands);
    };
    if (*major == kCr3Brand) return Container::kCr3;
    // The major brand and the compatible brands within the box and the
    // bytes read.
    bool heif = among(kHeifBrands, *major);
    bool avif = among(kAvifBrands, *major);
    const uint64_t brandBytes = std::min<uint64_t>(*size - 16, reader.remaining());
    for (uint64_t i = 0; i + 4 <= brandBytes; i += 4) {
        const uint32_t brand = *reader.ReadU32();
        if (brand == kCr3Brand && !heif) return Container::kCr3;
        heif |= among(kHeifBrands, brand);
        avif |= among(kAvifBrands, brand);
    }
    if (avif) return Container::kAvif;
    if (heif) return Container::kHeif;
    return *major == kQuickTimeBrand ? Container::kMov : Container::kMp4;
}

}  // namespace

Container DetectContainer(SourceFile& file) {
    std::array<uint8_t, 12> head{};
    const auto got = std::span<const uint8_t>(head).first(file.ReadAt(0, head));
    if (StartsWith(got, kPngSignature)) return Container::kPng;
    if (StartsWith(got, kJxlSignature)) return Container::kJxl;
    if (StartsWith(got, kJxlCodestream)) return Container::kJxlCodestream;
    if (got.size() == 12 && std::memcmp(got.data(), "RIFF", 4) == 0 &&
        std::memcmp(got.data() + 8, "WEBP", 4) == 0)
        return Container::kWebp;
    if (got.size() >= 8 && std::memcmp(got.data() + 4, "ftyp", 4) == 0) return FromFileTypeBox(file);
    for (const std::string_view box : kOldMovieBoxes)
        if (got.size() >= 8 && std::memcmp(got.data() + 4, box.data(), 4) == 0) return Container::kMov;
    return Container::kNone;
}

}  // namespace vkb

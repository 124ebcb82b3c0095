/*
 * Follows the offsets of a SubIFDs-style field to its directories and hands a few basic image
 * entries of each to a visitor. ReadSubImages gathers the offsets and drops repeated ones;
 * ReadSubImage then collects one directory's entries in a local array and reports them only once
 * the whole pass has shown an ImageWidth. Offsets count from the site's tiffBase, and numbers are
 * read in its byte order. Directory counts, entry counts and value sizes are all capped, so a
 * damaged field costs bounded work.
 */
#include "parsing/sub_image_reader.h"

#include <algorithm>
#include <array>
#include <string>

#include "exif/tags.h"
#include "exif/tiff_types.h"
#include "parsing/plain_value_text.h"

namespace vkb {

namespace {

constexpr uint16_t kTypeIfd = 13;
// 2 bytes tag, 2 bytes type, 4 bytes count, then 4 bytes that hold the value or its offset.
constexpr size_t kEntrySize = 12;

// The entries kept, ascending; their names are the image directories'
// (the modules' string id is the tag).
struct ImageTag {
    uint16_t tag;
    std::string_view key;
};
constexpr std::array kImageTags = {
    ImageTag{kTagNewSubfileType, "NewSubfileType"},
    ImageTag{kTagImageWidth, "ImageWidth"},
    ImageTag{kTagImageLength, "ImageLength"},
    ImageTag{kTagBitsPerSample, "BitsPerSample"},
    ImageTag{kTagCompression, "Compression"},
    ImageTag{kTagPhotometricInterpretation, "PhotometricInterpretation"},
    ImageTag{kTagSamplesPerPixel, "SamplesPerPixel"},
};

const ImageTag* FindImageTag(uint16_t tag) {
    for (const ImageTag& row : kImageTags)
        if (row.tag == tag) return &row;
    return nullptr;
}

// One kept entry of a directory, until the directory is known to describe an image.
struct Kept {
    const ImageTag* row;
    uint16_t type;
    uint32_t count;
    std::array<uint8_t, 64> value;  // these are a few SHORTs or LONGs
    // The bytes of `value` actually read: 0 when the value is larger than the array, and fewer
    // than type and count imply after a short read.
    size_t size;
};

// The directory at `position`: its kept entries, ascending, to the visitor,
// when it has an ImageWidth. So every directory's run holds that tag, and a
// run's first tag is never above the run before's last.
void ReadSubImage(const SubImageSite& site, uint64_t position, DirectoryVisitor& visitor, std::string& text) {
    std::array<uint8_t, 2> countBytes;
    if (site.file.ReadAt(position, countBytes) != countBytes.size()) return;
    const uint32_t n =
        std::min<uint32_t>(Load16(site.order, countBytes), SubImageLimits::kMaxEntriesPerDirectory);
    position += 2;
    // One slot per known tag is enough, since the strictly ascending order checked below lets no
    // tag in twice.
    std::array<Kept, kImageTags.size()> kept;
    size_t keptCount = 0;
    bool hasWidth = false;
    for (uint32_t i = 0; i < n && keptCount < kept.size(); ++i, position += kEntrySize) {
        std::array<uint8_t, kEntrySize> record;
        // A truncated directory still gives the entries read before the cut, if the width is among
        // them.
        if (site.file.ReadAt(position, record) != record.size()) break;
        const uint16_t tag = Load16(site.order, std::span(record).subspan<0, 2>());
        const ImageTag* row = FindImageTag(tag);
        // Skips unknown tags and those not above the last one kept: after 256 and 257, a second
        // 256 is passed over. The loop header still moves `position` on to the next record.
        if (row == nullptr || (keptCount > 0 && tag <= kept[keptCount - 1].row->tag)) continue;
        Kept& entry = kept[keptCount++];
        entry.row = row;
        entry.type = Load16(site.order, std::span(record).subspan<2, 2>());
        entry.count = Load32(site.order, std::span(record).subspan<4, 4>());
        // Multiplied in 64 bits, because a large count times the type's size can exceed 32 bits
        // and would wrap to a small size that passes the checks below.
        const uint64_t size = uint64_t{entry.count} * TypeSize(entry.type);
        entry.value = {};
        entry.size = 0;
        // Up to 4 bytes stand in the record itself, from byte 8, as with one SHORT; three SHORTs
        // take 6 bytes, so those 4 bytes are an offset instead.
        if (size <= 4) {
            entry.size = static_cast<size_t>(size);
            std::copy_n(record.begin() + 8, entry.size, entry.value.begin());
        } else if (size <= entry.value.size()) {
            const uint64_t at = site.tiffBase + Load32(site.order, std::span(record).subspan<8, 4>());
            entry.size = site.file.ReadAt(at, std::span(entry.value).first(static_cast<size_t>(size)));
        }
        hasWidth = hasWidth || tag == kTagImageWidth;
    }
    if (!hasWidth) return;
    for (size_t i = 0; i < keptCount; ++i) {
        const Kept& one = kept[i];
        // A view into `kept`, which ends with this call; only the bytes read are shown, while type
        // and count stay as the directory states them.
        const std::span<const uint8_t> raw(one.value.data(), one.size);
        PlainValueText(one.type, one.count, site.order, raw, text);
        MetadataEntry entry;
        entry.directory = kIfdSubImages;
        entry.tag = one.row->tag;
        entry.type = one.type;
        entry.count = one.count;
        entry.order = site.order;
        entry.key = one.row->key;
        entry.nameId = one.row->tag;
        entry.value = text;
        entry.raw = raw;
        visitor.OnMetadataEntry(entry);
    }
}

}  // namespace

// Reads the directories in the order of their offsets, up to the limit. A field of another type,
// or an offset array that cannot be read in full, gives nothing; a count of 0 runs no loop.
void ReadSubImages(const SubImageSite& site, DirectoryVisitor& visitor) {
    if (site.type != kTypeLong && site.type != kTypeIfd) return;
    const uint32_t n = std::min(site.count, SubImageLimits::kMaxDirectories);
    std::array<uint8_t, 4 * SubImageLimits::kMaxDirectories> offsets{};
    // Tests the stored count, not the capped `n`: a single 4-byte offset stands in the field
    // itself, while for more the field holds the position of the array.
    if (site.count == 1) {
        std::copy(site.field.begin(), site.field.end(), offsets.begin());
    } else {
        const uint64_t at = site.tiffBase + Load32(site.order, site.field);
        if (site.file.ReadAt(at, std::span(offsets).first(4 * n)) != 4 * n) return;
    }
    std::array<uint64_t, SubImageLimits::kMaxDirectories> read{};
    std::string text;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t position =
            site.tiffBase + Load32(site.order, std::span(offsets).subspan(4 * i).first<4>());
        // The same directory twice would give its image twice.
        if (std::find(read.begin(), read.begin() + i, position) != read.begin() + i) continue;
        read[i] = position;
        ReadSubImage(site, position, visitor, text);
    }
}

}  // namespace vkb

#include "thumbnail/thumbnail_capture.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "exif/entry.h"
#include "exif/tags.h"
#include "vkbcore.h"

namespace vkb {

namespace {

constexpr int32_t kHeaderSize = 8;
constexpr int32_t kFirstEntryPosition = 10;  // after the header and the entry count
constexpr int32_t kEntrySize = 12;

bool IsIntegerType(uint16_t type) {
    return type == kTypeShort || type == kTypeLong || type == kTypeSLong;
}

bool IsRationalType(uint16_t type) {
    return type == kTypeRational || type == kTypeSRational;
}

// Bytes one value takes in the rebuilt file.
uint32_t ElementSize(uint16_t type) {
    switch (type) {
        case kTypeShort:
            return 2;
        case kTypeLong:
        case kTypeSLong:
            return 4;
        default:
            return 8;  // RATIONAL, SRATIONAL: numerator, denominator
    }
}

// SHORT with one or two values and LONG or SLONG with one value sit in the
// entry's 4-byte field; everything else, count 0 included, lies out of line.
bool HeldInField(uint16_t type, uint32_t count) {
    if (type == kTypeShort) return count == 1 || count == 2;
    if (type == kTypeLong || type == kTypeSLong) return count == 1;
    return false;
}

// The values that were really read, at most `count` of them.
std::span<const uint32_t> ReadValues(const ValueArray* values, uint32_t count) {
    if (values == nullptr) return {};
    const auto stored = values->StoredWords();
    return stored.first(std::min<size_t>(stored.size(), count));
}

// Replaces `list` with `source`; false when memory runs out.
bool ReplaceList(std::vector<uint32_t>& list, std::span<const uint32_t> source) {
    try {
        list.assign(source.begin(), source.end());
        return true;
    } catch (const std::bad_alloc&) {
        list.clear();
        return false;
    }
}

// Writes the entry and its values into the TIFF area; false when they do not
// fit, in which case nothing is written. `firstValue` receives the area
// position of the entry's first value.
bool WriteEntry(ThumbnailCapture& capture, uint16_t tag, uint16_t type, uint32_t count,
                const ValueArray* values, int32_t& firstValue) {
    const ByteOrder order = capture.order;
    const bool inField = HeldInField(type, count);
    const uint64_t outOfLine = inField ? 0 : uint64_t{count} * ElementSize(type);
    // Count the room before writing a byte.
    if (capture.nextEntryPosition + kEntrySize > capture.entriesEnd) return false;
    if (uint64_t(capture.dataEnd) + outOfLine > uint64_t{kTiffAreaSize}) return false;

    uint8_t* area = capture.tiffArea.data();
    uint8_t* entry = area + capture.nextEntryPosition;
    Store16(order, entry, tag);
    Store16(order, entry + 2, type);
    Store32(order, entry + 4, count);
    uint8_t* field = entry + 8;
    auto word = [values](uint64_t i) { return values ? values->Word(i) : 0u; };

    if (inField) {
        firstValue = capture.nextEntryPosition + 8;
        field[0] = field[1] = field[2] = field[3] = 0;
        if (type == kTypeShort) {
            for (uint32_t i = 0; i < count; ++i)
                Store16(order, field + 2 * i, static_cast<uint16_t>(word(i)));
        } else {
            Store32(order, field, word(0));
        }
    } else {
        firstValue = capture.dataEnd;
        Store32(order, field, static_cast<uint32_t>(capture.dataEnd));
        uint8_t* out = area + capture.dataEnd;
        if (type == kTypeShort) {
            for (uint32_t i = 0; i < count; ++i, out += 2)
                Store16(order, out, static_cast<uint16_t>(word(i)));
        } else {
            // LONG and SLONG: one word per value; rationals: two.
            const uint64_t words = IsRationalType(type) ? uint64_t{count} * 2 : count;
            for (uint64_t i = 0; i < words; ++i, out += 4) Store32(order, out, word(i));
        }
        capture.dataEnd += static_cast<int32_t>(outOfLine);
    }
    capture.nextEntryPosition += kEntrySize;
    ++capture.entriesWritten;
    return true;
}

}  // namespace

uint64_t DeclaredImageBytes(const ThumbnailCapture& capture) {
    if (capture.width == 0 || capture.height == 0) return 0;
    // Each factor is below 2^32: a product is checked before it is made.
    uint64_t bits = 1;
    for (const uint64_t factor :
         {uint64_t{capture.width}, uint64_t{capture.height}, uint64_t{std::max(capture.samples, 1u)},
          uint64_t{std::max(capture.bits, 1u)}}) {
        if (bits > UINT64_MAX / factor) return UINT64_MAX;
        bits *= factor;
    }
    return bits / 8;
}

void BeginThumbnailCapture(ThumbnailCapture& capture, bool activate, ByteOrder order, uint16_t entryCount) {
    capture.active = false;
    capture.order = ByteOrder::kLittle;
    capture.compression = 0;
    capture.offsets.clear();
    capture.offsetsType = 0;
    capture.offsetsPosition = 0;
    capture.lengths.clear();
    capture.sawStripOffsets = false;
    capture.lengthsOfStream = false;
    capture.width = capture.height = capture.samples = capture.bits = 0;
    const size_t room =
        std::min<size_t>(capture.tiffArea.size(), kFirstEntryPosition + kEntrySize * size_t{entryCount} + 4);
    std::fill_n(capture.tiffArea.begin(), room, uint8_t{0});
    capture.entriesWritten = 0;
    capture.nextEntryPosition = 0;
    capture.dataEnd = 0;
    capture.entriesEnd = 0;
    capture.areaOverflow = false;
    if (!activate) return;

    capture.active = true;
    capture.order = order;
    // 2 bytes "II"/"MM", 2 bytes 42, 4 bytes the directory's offset, 8.
    Store16(order, &capture.tiffArea[0], static_cast<uint16_t>(order));
    Store16(order, &capture.tiffArea[2], 42);
    Store32(order, &capture.tiffArea[4], kHeaderSize);
    capture.nextEntryPosition = kFirstEntryPosition;
    capture.entriesEnd = kFirstEntryPosition + kEntrySize * entryCount;
    // The next-directory link (4 bytes) follows the room of all source entries.
    capture.dataEnd = capture.entriesEnd + 4;
    // A directory of more than 5460 entries leaves no room in the area.
    capture.areaOverflow = capture.dataEnd > kTiffAreaSize;
}

int32_t CaptureThumbnailEntry(ThumbnailCapture& capture, uint16_t tag, uint16_t type, uint32_t count,
                              const ValueArray* values) {
    const bool integer = IsIntegerType(type);
    if (!integer && !IsRationalType(type)) return 0;
    if (integer && (tag == kTagNewSubfileType || tag == kTagSubfileType)) return 0;
    // An entry whose values could not be read is left out; one of count 0
    // has none to read.
    if (values == nullptr && count != 0) return 0;

    int32_t firstValue = 0;
    if (!capture.areaOverflow && !WriteEntry(capture, tag, type, count, values, firstValue))
        capture.areaOverflow = true;

    if (!integer) return 0;
    switch (tag) {
        case kTagCompression:
        case kTagPlanarConfiguration:
            // An entry without values says nothing about the compression.
            if (!ReadValues(values, count).empty()) capture.compression = values->Word(0);
            return 0;
        case kTagImageWidth:
        case kTagImageLength:
        case kTagSamplesPerPixel:
        case kTagBitsPerSample:
            if (!ReadValues(values, count).empty()) {
                const uint32_t value = values->Word(0);
                uint32_t& field = tag == kTagImageWidth        ? capture.width
                                  : tag == kTagImageLength     ? capture.height
                                  : tag == kTagSamplesPerPixel ? capture.samples
                                                               : capture.bits;
                field = value;
            }
            return 0;
        case kTagStripOffsets:
        case kTagJpegInterchangeFormat:
            if (!ReplaceList(capture.offsets, ReadValues(values, count))) return VKB_E_THUMBNAIL_MEMORY;
            capture.offsetsType = type;
            capture.offsetsPosition = firstValue;
            if (tag == kTagStripOffsets) capture.sawStripOffsets = true;
            return 0;
        case kTagStripByteCounts:
        case kTagJpegInterchangeFormatLength:
            if (!ReplaceList(capture.lengths, ReadValues(values, count))) return VKB_E_THUMBNAIL_MEMORY;
            capture.lengthsOfStream = tag == kTagJpegInterchangeFormatLength;
            return 0;
        default:
            return 0;
    }
}

}  // namespace vkb

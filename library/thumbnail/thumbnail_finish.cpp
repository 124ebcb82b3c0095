#include "thumbnail/thumbnail_finish.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "exif/entry.h"
#include "vkbcore.h"

namespace vkb {

namespace {

constexpr uint64_t kLargestThumbnail = std::numeric_limits<int32_t>::max();

// A zeroed block of `size` bytes, or nothing when memory runs out.
std::optional<std::vector<uint8_t>> ZeroedBlock(size_t size) {
    try {
        return std::vector<uint8_t>(size, 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Empties a list of the capture. The room of a short one (a JPEG's single
// offset and length, a few strips) is kept for the next Open; a long one's
// is given back.
void ForgetList(std::vector<uint32_t>& list) {
    constexpr size_t kKeptRoom = 64;
    if (list.capacity() > kKeptRoom) {
        list = {};
    } else {
        list.clear();
    }
}

// True when `length` bytes at `position` lie wholly inside the file.
bool InsideFile(const SourceFile& file, uint64_t position, uint64_t length) {
    return position <= file.Size() && length <= file.Size() - position;
}

int32_t CutStream(const ThumbnailCapture& capture, SourceFile& file, uint64_t start, uint32_t kind,
                  EntryStore& store) {
    const uint32_t size = capture.lengths.front();
    if (size == 0) return 0;  // an empty stream is no thumbnail
    // The length is checked against the file before anything is allocated.
    if (!InsideFile(file, start, size) || size > kLargestThumbnail) return VKB_E_THUMBNAIL_READ;
    // A stream in the file's head (nearly every JPEG's) is copied from
    // there once, without a zeroed block to read into.
    if (const uint8_t* inHead = file.HeadAt(start, size)) {
        try {
            store.thumbnailBytes.assign(inHead, inHead + size);
        } catch (const std::bad_alloc&) {
            return VKB_E_THUMBNAIL_READ;
        }
    } else {
        auto block = ZeroedBlock(size);
        if (!block || file.ReadAt(start, *block) != size || file.Failed()) return VKB_E_THUMBNAIL_READ;
        store.thumbnailBytes = std::move(*block);
    }
    store.thumbnailKind = kind;
    return 0;
}

// A directory that declares strips but locates its image with the JPEG tags
// alone: the position of that stream when the file holds it whole and it
// begins with a JPEG start-of-image marker (FF D8). A rebuilt TIFF around it
// would lack ImageWidth and the rest, and no reader would open it.
std::optional<uint64_t> MisdeclaredStream(const ThumbnailCapture& capture, SourceFile& file, uint64_t base) {
    if (!LocatesOnlyAStream(capture)) return std::nullopt;
    const uint64_t position = base + capture.offsets.front();
    const uint32_t length = capture.lengths.front();
    if (length < 2 || !InsideFile(file, position, length)) return std::nullopt;
    uint8_t marker[2];
    if (file.ReadAt(position, marker) != 2 || marker[0] != 0xFF || marker[1] != 0xD8) return std::nullopt;
    return position;
}

// The strips of the rebuilt TIFF: where they go and what the block needs.
struct StripPlan {
    bool feasible = false;
    uint64_t blockSize = 0;
};

StripPlan PlanStrips(const ThumbnailCapture& capture, const SourceFile& file) {
    StripPlan plan;
    if (capture.areaOverflow) return plan;
    // Strips are distinct parts of the file: lengths that add up to more than
    // the file holds describe no real image, and would only make us allocate.
    uint64_t stripBytes = 0;
    for (uint32_t length : capture.lengths) stripBytes += length;
    if (stripBytes > file.Size()) return plan;
    // Nor does an image whose declared pixels are more than the file holds:
    // its few strip bytes would make a rebuilt TIFF that has every reader of
    // it allocate what the directory claims (a 4096 x 4096 RGB image is
    // 48 MiB), out of a file of a few hundred bytes.
    if (DeclaredImageBytes(capture) > file.Size()) return plan;
    const uint64_t dataEnd = static_cast<uint64_t>(capture.dataEnd);
    if (dataEnd + stripBytes > kLargestThumbnail) return plan;

    // Each offset is rewritten in place, in the entry's own width.
    const size_t width = capture.offsetsType == kTypeShort ? 2 : 4;
    const uint64_t offsetsEnd = uint64_t(capture.offsetsPosition) + capture.offsets.size() * width;
    if (offsetsEnd > dataEnd) return plan;
    if (width == 2) {
        // The last offset gets the largest position.
        uint64_t last = dataEnd;
        for (size_t j = 0; j + 1 < capture.offsets.size() && j < capture.lengths.size(); ++j)
            last += capture.lengths[j];
        if (last > 0xFFFF) return plan;
    }
    plan.feasible = true;
    plan.blockSize = dataEnd + stripBytes;
    return plan;
}

int32_t RebuildTiff(const ThumbnailCapture& capture, SourceFile& file, uint64_t start, EntryStore& store) {
    const StripPlan plan = PlanStrips(capture, file);
    if (!plan.feasible) return 0;
    auto block = ZeroedBlock(static_cast<size_t>(plan.blockSize));
    if (!block) return VKB_E_THUMBNAIL_READ;
    uint8_t* bytes = block->data();
    const ByteOrder order = capture.order;

    const size_t dataEnd = static_cast<size_t>(capture.dataEnd);
    std::copy_n(capture.tiffArea.begin(), dataEnd, bytes);
    Store16(order, bytes + 8, static_cast<uint16_t>(capture.entriesWritten));

    // The strips, read by the lengths list. A strip that the file does not
    // hold whole (or that has no offset) ends the copying; it and the later
    // strips stay zero.
    size_t p = dataEnd;
    for (size_t j = 0; j < capture.lengths.size(); ++j) {
        const uint32_t length = capture.lengths[j];
        if (j >= capture.offsets.size()) break;
        const uint64_t position = start + capture.offsets[j];
        if (!InsideFile(file, position, length)) break;
        const size_t got = file.ReadAt(position, {bytes + p, length});
        if (file.Failed()) return VKB_E_THUMBNAIL_READ;
        if (got != length) {
            // The file shrank under us: keep the strip zero, as if cut.
            std::fill_n(bytes + p, got, uint8_t{0});
            break;
        }
        p += length;
    }

    // The offsets, rewritten by the offsets list: each strip's place in the
    // block. An offset without a length points at the end of the strips.
    const bool shortOffsets = capture.offsetsType == kTypeShort;
    uint8_t* field = bytes + capture.offsetsPosition;
    p = dataEnd;
    for (size_t j = 0; j < capture.offsets.size(); ++j) {
        if (shortOffsets) {
            Store16(order, field + 2 * j, static_cast<uint16_t>(p));
        } else {
            Store32(order, field + 4 * j, static_cast<uint32_t>(p));
        }
        if (j < capture.lengths.size()) p += capture.lengths[j];
    }

    store.thumbnailKind = VKB_THUMBNAIL_TIFF;
    store.thumbnailBytes = std::move(*block);
    return 0;
}

}  // namespace

int32_t FinishThumbnail(ThumbnailCapture& capture, SourceFile& file, uint64_t start, EntryStore& store) {
    store.DropThumbnail();
    int32_t result = 0;
    if (ReadyToFinish(capture)) {
        if (ThumbnailKind(capture) != VKB_THUMBNAIL_TIFF) {
            result = CutStream(capture, file, start, ThumbnailKind(capture), store);
        } else if (const auto stream = MisdeclaredStream(capture, file, start)) {
            result = CutStream(capture, file, *stream, VKB_THUMBNAIL_JPEG, store);
        } else {
            result = RebuildTiff(capture, file, start, store);
        }
    }
    capture.active = false;
    ForgetList(capture.offsets);
    ForgetList(capture.lengths);
    if (result != 0) store.FreeThumbnail();
    return result;
}

}  // namespace vkb

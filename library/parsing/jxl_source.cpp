/*
 * Walks the file's top-level boxes and settles on the first that holds Exif, plain or Brotli
 * compressed. Once a compressed box is chosen, failure to decompress it ends the search, and later
 * boxes are not tried.
 */
#include "parsing/jxl_source.h"

#include <array>

#include "parsing/container_limits.h"
#include "parsing/decompress.h"
#include "parsing/exif_payload.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint64_t kInnerType = 4;  // a 'brob' box's first field

}  // namespace

ExifLocation FindJxlExif(SourceFile& file, BoxBudget& budget) {
    const ExifLocation none = ExifLocation::Failed(VKB_E_NOT_EXIF);
    BoxCursor boxes(file, 0, file.Size(), budget);
    while (const auto box = boxes.Next()) {
        if (box->type == FourCc("Exif")) return LocateOffsetPrefixed(file, box->content, box->ContentSize());
        // Too short to name its inner type, a 'brob' box is passed over; this also keeps the
        // subtraction below from wrapping.
        if (box->type != FourCc("brob") || box->ContentSize() < kInnerType) continue;
        std::array<uint8_t, kInnerType> inner{};
        if (file.ReadAt(box->content, inner) != inner.size()) return none;
        if (*BoundedReader(inner, Endian::kBig).U32At(0) != FourCc("Exif")) continue;
        std::vector<uint8_t> payload;
        // With 20 bytes of content, the stream is the last 16.
        if (DecompressBrotli(file, box->content + kInnerType, box->ContentSize() - kInnerType,
                             limits::kMaxPayloadBytes, payload) != Decompressed::kDone)
            return none;
        return LocateOffsetPrefixed(std::move(payload));
    }
    return none;
}

}  // namespace vkb

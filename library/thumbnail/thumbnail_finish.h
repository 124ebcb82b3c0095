#pragma once

#include <cstdint>

#include "exif/entry_store.h"
#include "platform/source_file.h"
#include "thumbnail/thumbnail_capture.h"
#include "vkbcore.h"

namespace vkb {

// Where the thumbnail's bytes are read from: the TIFF origin (`base`) for
// strips, which are read at base + each offset; base + the first offset for
// a stream.
inline uint64_t ThumbnailStart(const ThumbnailCapture& capture, uint64_t base) {
    return ThumbnailKind(capture) == VKB_THUMBNAIL_TIFF ? base : base + capture.offsets.front();
}

// Cuts the thumbnail out of the file once its directory has been walked, and
// stores it with its kind (ThumbnailKind) into `store`:
//   kind 1: a TIFF file rebuilt from the captured directory, with the strips
//           read at start + each offset, back to back after the values;
//           but kind 6, the stream at start + the first offset, when the
//           directory has no StripOffsets and its JPEG tags locate bytes
//           that begin with FF D8 (LocatesOnlyAStream);
//   other:  the stream of the first length's bytes at `start` (JPEG).
// Returns 0, or -101 when the stream cannot be read whole or the block cannot
// be held. A rebuilt TIFF that cannot be made (its directory overflows the
// area, its strips or the pixels its directory declares (DeclaredImageBytes)
// claim more than the file holds, a SHORT offset cannot hold
// its new position) leaves the file without a thumbnail and returns 0.
// The capture is consumed: inactive, its lists released.
int32_t FinishThumbnail(ThumbnailCapture& capture, SourceFile& file, uint64_t start, EntryStore& store);

}  // namespace vkb

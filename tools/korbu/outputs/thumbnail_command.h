#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "file/library_context.h"

namespace korbu {

// The file name a thumbnail is saved under inside a folder: "Thumbnail"
// and the extension its bytes call for (vkbclient::ThumbnailExtension).
std::string ThumbnailFileName(uint32_t kind, std::span<const uint8_t> bytes);

// What became of one thumbnail.
struct ThumbnailOutcome {
    int32_t code = 0;      // the library's result; VKB_E_NO_THUMBNAIL when there is none
    bool written = false;  // a file was written
    std::string path;      // the file written
    size_t size = 0;
    uint32_t kind = 0;
    std::string format;   // "JPEG", "TIFF" or "compressed stream", from the bytes
    std::string error;    // why nothing was written, naming the files
    std::string warning;  // a name whose extension says another format than the bytes
};

// Where a thumbnail goes: `target` as WriteThumbnail takes it, or, with
// `appendExtension`, `target` followed by the extension its bytes call for.
struct ThumbnailTarget {
    std::string target;
    bool appendExtension = false;
    // Asked of the path the thumbnail would be written to, once it is
    // known: why it may not be (it is a file the run reads), or empty.
    std::function<std::string(const std::string& path)> refuse;
};

// Fetches the thumbnail of the file `context` opened last (`source`, opened
// with VKB_CAPTURE_THUMBNAIL) through GetThumbnail, size first, then bytes, and
// writes it; prints nothing. A target that is a folder, or that ends in
// '/' (the folder is then made), receives ThumbnailFileName; "-" is
// standard output, and a device, FIFO or socket is written into as it is.
ThumbnailOutcome SaveThumbnail(const std::string& source, const ThumbnailTarget& target,
                               LibraryContext context = {});

// SaveThumbnail to `target`. Prints a line naming the file written on
// standard output, or a message naming the files on standard error, and a
// warning there when the name's extension does not fit the bytes. False
// when no file was written.
bool WriteThumbnail(const std::string& source, const std::string& target);

}  // namespace korbu

#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace korbu {

// The file name a thumbnail of `kind` is saved under inside a folder:
// "Thumbnail.jpg" for JPEG (6), "Thumbnail.tif" for every other kind.
std::string ThumbnailFileName(uint32_t kind);

// The extension of a thumbnail of `kind`: ".jpg" for JPEG, else ".tif".
const char* ThumbnailExtension(uint32_t kind);

// What became of one thumbnail.
struct ThumbnailOutcome {
    int32_t code = 0;      // the library's result; VKB_E_NO_THUMBNAIL when there is none
    bool written = false;  // a file was written
    std::string path;      // the file written
    size_t size = 0;
    uint32_t kind = 0;
    std::string error;     // why nothing was written, naming the files
};

// Where a thumbnail goes: `target` as WriteThumbnail takes it, or, with
// `appendExtension`, `target` followed by the kind's extension.
struct ThumbnailTarget {
    std::string target;
    bool appendExtension = false;
};

// Fetches the thumbnail of the file opened last (`source`, opened with
// VKB_CAPTURE_THUMBNAIL) through GetThumbnail, size first, then bytes, and
// writes it; prints nothing.
ThumbnailOutcome SaveThumbnail(const std::string& source, const ThumbnailTarget& target);

// SaveThumbnail to `target` (a file, or a folder that receives
// ThumbnailFileName(kind)). Prints a line naming the file written on
// standard output, or a message naming the files on standard error. False
// when no file was written.
bool WriteThumbnail(const std::string& source, const std::string& target);

}  // namespace korbu

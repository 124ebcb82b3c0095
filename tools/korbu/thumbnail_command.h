#pragma once

#include <cstdint>
#include <string>

namespace korbu {

// The file name a thumbnail of `kind` is saved under inside a folder:
// "Thumbnail.jpg" for JPEG (6), "Thumbnail.tif" for every other kind.
std::string ThumbnailFileName(uint32_t kind);

// Fetches the thumbnail of the file opened last (`source`, opened with
// VKB_CAPTURE_THUMBNAIL) through GetThumbnail, size first, then bytes, and
// writes it to `target`; a folder receives ThumbnailFileName(kind).
// Prints a line naming the file written on standard output, or a message
// naming the files on standard error. False when no file was written.
bool WriteThumbnail(const std::string& source, const std::string& target);

}  // namespace korbu

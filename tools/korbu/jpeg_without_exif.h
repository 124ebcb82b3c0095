#pragma once

#include <string>

namespace korbu {

// True when `path` is a JPEG file whose segments run whole from its start
// of image to its scan without an Exif segment: a photograph that carries
// no Exif data (a screenshot, an image from an editor that dropped it),
// which the library reports like a file that is no JPEG at all. A file cut
// or broken before its scan is not one.
bool IsJpegWithoutExif(const std::string& path);

}  // namespace korbu

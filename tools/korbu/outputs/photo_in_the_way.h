#pragma once

// Whether a thumbnail's target is a photograph. A glob puts one there:
// `korbu --thumbnail *.jpg` in a folder of a.jpg and b.jpg asks for b.jpg's
// thumbnail to be written over a.jpg, which is no input of the run. A file
// whose Exif has an Exif directory is a camera's or an editor's photograph;
// no thumbnail korbu writes has one (a JPEG thumbnail is the bare stream,
// a rebuilt TIFF thumbnail holds IFD0 alone), so korbu may still replace
// the thumbnails of an earlier run.

#include <string>

namespace korbu {

// Why `path` may not be written over: "PATH holds a photograph's Exif; it
// is not written over", or empty when it is no regular file, does not
// exist, or holds no Exif directory.
std::string PhotoInTheWay(const std::string& path);

}  // namespace korbu

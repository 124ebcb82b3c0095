#pragma once

// libtiff and libpng, opened the first time a thumbnail is converted rather
// than when korbu starts. Together with what libtiff needs they are a dozen
// shared libraries, and mapping them cost more than the rest of a one-file
// run; most runs never convert a thumbnail.

#include <png.h>
#include <tiffio.h>

#include <string>

namespace korbu {

// The functions of the two libraries that the conversion calls, typed from
// their own headers, so a mismatch is a compile error.
struct ImageCodecs {
    decltype(&::TIFFOpenOptionsAlloc) openOptionsAlloc;
    decltype(&::TIFFOpenOptionsFree) openOptionsFree;
    decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) setErrorHandler;
    decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) setWarningHandler;
    decltype(&::TIFFClientOpenExt) clientOpen;
    decltype(&::TIFFClose) close;
    decltype(&::TIFFGetField) getField;
    decltype(&::TIFFReadRGBAImageOriented) readRgbaImage;
    decltype(&::png_image_write_to_memory) pngWriteToMemory;
};

// The loaded functions, or nullptr and `error` naming the library that could
// not be opened or the function it lacks. Loads once per process; safe to
// call from any thread.
const ImageCodecs* LoadImageCodecs(std::string& error);

}  // namespace korbu

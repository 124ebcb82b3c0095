/*
 * Opens libtiff and libpng at run time and hands out a table of the functions needed from them.
 * LoadImageCodecs runs Load on its first call and keeps the result, table or error, for the life
 * of the process. A caller gets either a complete table or nullptr with a message, never a table
 * with holes.
 */
#include "outputs/image_codecs.h"

#include <dlfcn.h>

#include <mutex>

namespace korbu {

namespace {

// The sonames korbu was built against: libtiff 4 is soname 6.
static_assert(TIFFLIB_MAJOR_VERSION == 4, "libtiff 4 is libtiff.so.6");
// Two steps are needed: # does not expand its argument, so the outer macro expands
// PNG_LIBPNG_VER_SONUM to its number before the inner one quotes it.
#define KORBU_STRINGIFY2(x) #x
#define KORBU_STRINGIFY(x) KORBU_STRINGIFY2(x)
constexpr const char* kTiffLibrary = "libtiff.so.6";
// With both numbers 16 this reads "libpng16.so.16".
constexpr const char* kPngLibrary =
    "libpng" KORBU_STRINGIFY(PNG_LIBPNG_VER_DLLNUM) ".so." KORBU_STRINGIFY(PNG_LIBPNG_VER_SONUM);

struct Loaded {
    ImageCodecs codecs{};
    std::string error;  // empty when every function was found
};

// F is deduced from the table's member, so the address from dlsym gets the type declared in the
// library's header.
template <typename F>
bool Resolve(void* library, const char* libraryName, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(::dlsym(library, name));
    if (out != nullptr) return true;
    error = std::string(libraryName) + " lacks " + name;
    return false;
}

Loaded Load() {
    Loaded loaded;
    // The libraries stay loaded until the process ends: their functions are
    // handed out for its whole life.
    void* tiff = ::dlopen(kTiffLibrary, RTLD_NOW | RTLD_LOCAL);
    if (tiff == nullptr) {
        loaded.error = std::string(kTiffLibrary) + " cannot be loaded (is libtiff installed?)";
        return loaded;
    }
    void* png = ::dlopen(kPngLibrary, RTLD_NOW | RTLD_LOCAL);
    if (png == nullptr) {
        loaded.error = std::string(kPngLibrary) + " cannot be loaded (is libpng installed?)";
        return loaded;
    }
    ImageCodecs& c = loaded.codecs;
    std::string& e = loaded.error;
    // && stops at the first missing function, so the error names that one.
    const bool all =
        Resolve(tiff, kTiffLibrary, "TIFFOpenOptionsAlloc", c.openOptionsAlloc, e) &&
        Resolve(tiff, kTiffLibrary, "TIFFOpenOptionsFree", c.openOptionsFree, e) &&
        Resolve(tiff, kTiffLibrary, "TIFFOpenOptionsSetErrorHandlerExtR", c.setErrorHandler, e) &&
        Resolve(tiff, kTiffLibrary, "TIFFOpenOptionsSetWarningHandlerExtR", c.setWarningHandler, e) &&
        Resolve(tiff, kTiffLibrary, "TIFFClientOpenExt", c.clientOpen, e) &&
        Resolve(tiff, kTiffLibrary, "TIFFClose", c.close, e) &&
        Resolve(tiff, kTiffLibrary, "TIFFGetField", c.getField, e) &&
        Resolve(tiff, kTiffLibrary, "TIFFReadRGBAImageOriented", c.readRgbaImage, e) &&
        Resolve(png, kPngLibrary, "png_image_write_to_memory", c.pngWriteToMemory, e);
    if (!all) loaded.codecs = {};
    return loaded;
}

}  // namespace

const ImageCodecs* LoadImageCodecs(std::string& error) {
    // A failure is kept too: later calls return the same error without trying again.
    static const Loaded loaded = Load();  // once, whichever thread asks first
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.codecs;
}

}  // namespace korbu

/*
 * Decodes a TIFF image held in memory with libtiff and encodes it again as PNG with libpng,
 * calling both through the function table from LoadImageCodecs. The client procedures let libtiff
 * read a MemoryFile as if it were a file on disk, and the error handler keeps a message there that
 * can become the reason given to the caller. The pixels pass from one library to the other as a
 * single block of four bytes each, so the dimensions are checked before that block is allocated.
 */
#include "outputs/tiff_to_png.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "outputs/image_codecs.h"

namespace korbu {

namespace {

// A TIFF file in memory, as libtiff's client procedures read it.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    uint64_t position = 0;
    std::string error;  // libtiff's first complaint
};

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
    auto& file = *static_cast<MemoryFile*>(handle);
    // A position at or past the end reads as 0 bytes, which also keeps the subtraction below from
    // wrapping. With 100 bytes, position 90 and 20 asked for, 10 are copied.
    if (size <= 0 || file.position >= file.bytes.size()) return 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, n);
    file.position += n;
    return static_cast<tmsize_t>(n);
}

// libtiff wants a write procedure even for an image opened only to be read.
tmsize_t Write(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(handle);
    const uint64_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
    // A sum beyond 64 bits is refused, as it would wrap to a position near the start. A position
    // past the end is accepted, and Read then returns 0.
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    file.position = base + offset;
    return file.position;
}

int Close(thandle_t) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

int KeepError(TIFF*, void* user, const char*, const char* format, va_list arguments) {
    auto& file = *static_cast<MemoryFile*>(user);
    // Later messages are dropped, and one longer than 255 characters is cut.
    if (file.error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, arguments);
        file.error = text;
    }
    return 1;  // handled: libtiff writes nothing to standard error
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace

std::optional<PngImage> TiffToPng(std::span<const uint8_t> tiff, std::string& error) {
    const ImageCodecs* codecs = LoadImageCodecs(error);
    if (codecs == nullptr) return std::nullopt;
    // Declared before the image so that it is destroyed after it: libtiff holds its address until
    // the image is closed.
    MemoryFile file{tiff, 0, {}};
    // The handlers go with this one open, not with the process: nothing
    // else that reads TIFF files hears of this one's complaints.
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(codecs->openOptionsAlloc(),
                                                                               codecs->openOptionsFree);
    if (!options) {
        error = "out of memory";
        return std::nullopt;
    }
    codecs->setErrorHandler(options.get(), KeepError, &file);
    codecs->setWarningHandler(options.get(), IgnoreWarning, nullptr);
    // "m": no memory mapping, which the procedures above do not offer.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> image(
        codecs->clientOpen("thumbnail", "rm", &file, Read, Write, Seek, Close, Size, nullptr, nullptr,
                           options.get()),
        codecs->close);
    if (!image) {
        error = file.error.empty() ? "not a TIFF image" : file.error;
        return std::nullopt;
    }
    uint32_t width = 0, height = 0;
    // A missing tag leaves the variable as it was, so the zeros set above stand for an absent
    // dimension.
    codecs->getField(image.get(), TIFFTAG_IMAGEWIDTH, &width);
    codecs->getField(image.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0) {
        error = "the image has no width or height";
        return std::nullopt;
    }
    // Widened before multiplying: 65536 x 65536 would come to 0 in 32 bits and pass the limit.
    if (uint64_t{width} * height > kLargestConvertedPixels) {
        error = "the image claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return std::nullopt;
    }
    std::vector<uint32_t> pixels(size_t{width} * height);
    // The top-left orientation puts the first row first, as PNG expects it. The final 0 lets
    // libtiff carry on after a decoding error, so a damaged image may come through in part.
    if (codecs->readRgbaImage(image.get(), width, height, pixels.data(), ORIENTATION_TOPLEFT, 0) != 1) {
        error = file.error.empty() ? "the image cannot be decoded" : file.error;
        return std::nullopt;
    }

    // libtiff packs each pixel as A, B, G, R from the high byte down: in
    // memory on this little-endian machine, the bytes R, G, B, A.
    static_assert(std::endian::native == std::endian::little);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // libpng counts the stride in components, which are single bytes in this format: a row 160
    // pixels wide has a stride of 640.
    const auto stride = static_cast<png_int_32>(width * 4);
    // With no buffer this call only finds the size needed; the second one writes the image.
    if (!codecs->pngWriteToMemory(&png, nullptr, &size, 0, pixels.data(), stride, nullptr)) {
        error = std::string("the PNG image cannot be written: ") + png.message;
        return std::nullopt;
    }
    PngImage out;
    out.bytes.resize(size);
    if (!codecs->pngWriteToMemory(&png, out.bytes.data(), &size, 0, pixels.data(), stride, nullptr)) {
        error = std::string("the PNG image cannot be written: ") + png.message;
        return std::nullopt;
    }
    // The second call sets the size to the bytes it really wrote, so any surplus is cut off.
    out.bytes.resize(size);
    out.size = {static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return out;
}

}  // namespace korbu

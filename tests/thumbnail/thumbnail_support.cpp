/*
 * Fetches a file's thumbnail through the C interface in two calls, and reads results back with
 * decoders independent of it: libtiff from a path, libjpeg from memory. OpenBytes writes a
 * temporary file and passes its path to OpenAndFetch, which stops at the first failing call and
 * leaves the remaining fields at their defaults. Get32 joins two Get16 reads, so both follow the
 * same byte order rule. The two decoders report failure in the struct they return.
 */
#include "thumbnail_support.h"

#include <jpeglib.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>

namespace vkbtest {

std::u16string Utf16(const std::string& ascii) {
    // Widens one char to one UTF-16 unit without decoding, so a path with multi-byte characters
    // would name a different file.
    return {ascii.begin(), ascii.end()};
}

Fetched OpenAndFetch(const std::string& path, uint32_t options) {
    Fetched out;
    const std::u16string wide = Utf16(path);
    out.opened = vkbBegin(VKB_CMD_OPEN | options, const_cast<char16_t*>(wide.c_str()));
    // Only negative results stop here; a result of 0 still goes on to ask for a thumbnail.
    if (out.opened < 0) return out;
    // The null buffer makes the first call a size query.
    ThumbnailRequest request{0, 0, nullptr};
    out.fetched = vkbBegin(VKB_CMD_GET_THUMBNAIL, &request);
    if (out.fetched != 0) return out;
    out.kind = request.kind;
    // Filler other than zero, so bytes the second call leaves unwritten stand out when the result
    // is compared.
    out.bytes.assign(static_cast<size_t>(request.size), 0xEE);
    request.buffer = out.bytes.data();
    out.fetched = vkbBegin(VKB_CMD_GET_THUMBNAIL, &request);
    return out;
}

Fetched OpenBytes(const std::string& name, const Bytes& file, uint32_t options) {
    return OpenAndFetch(WriteTempFile(name, file), options);
}

uint16_t Get16(Order order, const Bytes& b, size_t at) {
    // at() throws when either byte lies past the end. Bytes 01 08 give 264 in big-endian order,
    // and 08 01 give 264 in the other.
    return order == Order::kBig ? static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1))
                                : static_cast<uint16_t>(b.at(at + 1) << 8 | b.at(at));
}

uint32_t Get32(Order order, const Bytes& b, size_t at) {
    // In little-endian order the high half comes second: 78 56 34 12 gives hi 0x1234 and lo
    // 0x5678, so 0x12345678.
    const uint32_t hi = Get16(order, b, order == Order::kBig ? at : at + 2);
    const uint32_t lo = Get16(order, b, order == Order::kBig ? at + 2 : at);
    return hi << 16 | lo;
}

TiffImage ReadWithLibtiff(const std::string& path) {
    TiffImage image;
    // This handler is global to the process, so libtiff warnings stay silent after this call too.
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return image;
    image.opened = true;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &image.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &image.height);
    // A file without this tag yields the TIFF default of 1, while a missing width or height leaves
    // the field at 0.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &image.samples);
    const tstrip_t strips = TIFFNumberOfStrips(tiff);
    const tmsize_t stripSize = TIFFStripSize(tiff);
    for (tstrip_t s = 0; s < strips && stripSize > 0; ++s) {
        Bytes strip(static_cast<size_t>(stripSize));
        const tmsize_t got = TIFFReadEncodedStrip(tiff, s, strip.data(), stripSize);
        if (got < 0) {
            // One unreadable strip marks the whole image as not opened, though the pixels of
            // earlier strips stay in the result.
            image.opened = false;
            break;
        }
        // The last strip may decode to fewer bytes than the buffer holds, so only the bytes
        // reported are appended.
        image.pixels.insert(image.pixels.end(), strip.begin(), strip.begin() + got);
    }
    TIFFClose(tiff);
    return image;
}

namespace {

// The manager must stay the first member: OnJpegError casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // libjpeg requires that error_exit does not return, so control goes back to the setjmp in
    // DecodeWithLibjpeg.
    std::longjmp(error->jump, 1);
}

void QuietJpegMessage(j_common_ptr, int) {}

}  // namespace

JpegImage DecodeWithLibjpeg(const Bytes& stream) {
    JpegImage image;
    if (stream.empty()) {
        image.error = "empty stream";
        return image;
    }
    jpeg_decompress_struct info{};
    JpegError error{};
    // Set before jpeg_create_decompress, because creating the object can already report an error.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.emit_message = QuietJpegMessage;
    // Only trivially destructible objects live between setjmp and longjmp.
    if (setjmp(error.jump)) {
        image.error = error.message;
        jpeg_destroy_decompress(&info);
        image.decoded = false;
        return image;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from the caller's bytes, so the stream must outlive the decoding.
    jpeg_mem_src(&info, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The row belongs to libjpeg's pool, so a jump out of here leaks nothing.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    image.width = info.output_width;
    image.height = info.output_height;
    // Finishing before all rows are read is an error in libjpeg; the loop above has read them all.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    image.decoded = error.manager.num_warnings == 0;
    if (!image.decoded) image.error = "warnings while decoding";
    return image;
}

}  // namespace vkbtest

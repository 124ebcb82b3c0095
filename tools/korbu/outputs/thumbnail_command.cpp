/*
 * Copies the open file's thumbnail out of the library and writes it to a file, into a folder or to
 * standard output. SaveThumbnail fetches the size and then the bytes, works out the final path
 * from the form of the target, asks the caller's refusal function about that path, and only then
 * writes. It hands its findings back in a ThumbnailOutcome, which WriteThumbnail turns into
 * printed lines. The format is judged by the bytes, so an extension that promises another one
 * leads to a warning and does not stop the write.
 */
#include "outputs/thumbnail_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "cli/interrupt_cleanup.h"
#include "common/staged_file.h"
#include "common/thumbnail_name.h"
#include "file/result_message.h"
#include "vkbcore.h"

namespace korbu {

std::string ThumbnailFileName(uint32_t kind, std::span<const uint8_t> bytes) {
    return std::string("Thumbnail") + vkbclient::ThumbnailExtension(kind, bytes);
}

namespace {

using vkbclient::ImageFormat;

// For failures that come before the final path is known: the outcome's path stays empty and
// written stays false.
ThumbnailOutcome Fail(const std::string& source, const std::string& what, int32_t code) {
    ThumbnailOutcome outcome;
    outcome.code = code;
    outcome.error = source + ": " + what + " (error " + std::to_string(code) + ")";
    return outcome;
}

// Every byte to standard output: 0 or the errno.
int WriteStdout(const std::vector<uint8_t>& bytes) {
    // Whatever korbu printed before goes first.
    if (std::fflush(stdout) != 0) return errno;
    std::span<const uint8_t> rest(bytes);
    while (!rest.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        // A signal that arrives before any byte is taken sets EINTR, and the same bytes are tried
        // again. A return of 0 does not set errno, so the next line supplies EIO.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0 ? EIO : errno;
        rest = rest.subspan(static_cast<size_t>(n));
    }
    return 0;
}

// Empty when written, else why not. Staged: a write that fails half-way
// (a full disk, a size limit) leaves a file of that name as it was, and a
// symbolic link in the target's place is replaced, not written through.
// "-" is standard output.
std::string WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path == "-") {
        const int error = WriteStdout(bytes);
        return error == 0 ? std::string() : "cannot write " + path + ": " + std::strerror(error);
    }
    // The object lives until the function returns and so spans the whole staged write. For a bare
    // name such as "thumb.jpg" the parent path it gets is empty.
    const StagingFolder staging(std::filesystem::path(path).parent_path().string());
    const int error = vkbclient::WriteFileStaged(path, bytes);
    return error == 0 ? std::string() : "cannot write " + path + ": " + std::strerror(error);
}

// SaveThumbnail compares these words with the format column of kExtensionFormats, so "JPEG" and
// "TIFF" must be spelled alike in both places.
const char* FormatText(ImageFormat format) {
    return format == ImageFormat::kTiff   ? "TIFF"
           : format == ImageFormat::kJpeg ? "JPEG"
                                          : "compressed stream";
}

// The image formats file names promise by their extensions, in any case.
struct ExtensionFormat {
    std::string_view extension;
    std::string_view format;  // as FormatText names it
};
// Extensions are in lower case with their dot, as FormatOfName looks them up. Formats that
// FormatText never returns belong here too: "PNG" is what makes a JPEG saved as "thumb.png" draw a
// warning.
constexpr ExtensionFormat kExtensionFormats[] = {
    {".jpg", "JPEG"},      {".jpeg", "JPEG"},     {".jpe", "JPEG"}, {".jfif", "JPEG"}, {".tif", "TIFF"},
    {".tiff", "TIFF"},     {".png", "PNG"},       {".gif", "GIF"},  {".bmp", "BMP"},   {".webp", "WebP"},
    {".heic", "HEIF"},     {".heif", "HEIF"},     {".hif", "HEIF"}, {".avif", "AVIF"}, {".jxl", "JPEG XL"},
    {".jp2", "JPEG 2000"}, {".j2k", "JPEG 2000"},
};

// The format a file name's extension promises; empty for a name that
// promises none.
std::string_view FormatOfName(const std::string& path) {
    const size_t dot = path.rfind('.');
    // The last dot counts only within the last component: in "out.d/thumb" a slash follows it, so
    // the name promises nothing.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const ExtensionFormat& named : kExtensionFormats)
        if (named.extension == ext) return named.format;
    return {};
}

}  // namespace

ThumbnailOutcome SaveThumbnail(const std::string& source, const ThumbnailTarget& target,
                               LibraryContext context) {
    ThumbnailRequest request{0, 0, nullptr};
    // Without a buffer this call asks for the size and kind; the second call, with the buffer set,
    // copies the bytes.
    int32_t r = context.Begin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, ResultMessage(r), r);

    std::vector<uint8_t> bytes(static_cast<size_t>(request.size));
    request.buffer = bytes.data();
    r = context.Begin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, "its thumbnail cannot be copied", r);
    // The size is compared again after the copy, since a different one would mean the buffer does
    // not hold exactly the thumbnail. Nothing has been written yet at this point.
    if (request.size != static_cast<int32_t>(bytes.size()))
        return Fail(source, "its thumbnail changed size while being copied", -1);

    ThumbnailOutcome outcome;
    outcome.kind = request.kind;
    outcome.size = bytes.size();
    const ImageFormat format = vkbclient::FormatOfImage(bytes);
    outcome.format = FormatText(format);
    std::string path = target.target;
    std::error_code error;
    // The order of these tests matters. With appendExtension the target is a plain prefix, so even
    // "-" becomes a file name, such as "-.jpg" when the extension is ".jpg", and no folder is made
    // or looked for.
    if (target.appendExtension) {
        path += vkbclient::ThumbnailExtension(request.kind, bytes);
    } else if (path == "-") {
        // Standard output: no folder to look for, no name to promise a format.
    } else if (path.ends_with('/')) {
        // create_directories also returns false when the folder already exists, so the error code
        // is tested and not the result.
        if (std::filesystem::create_directories(path, error); error) {
            outcome.code = VKB_E_FAILED;
            outcome.error = source + ": cannot make the folder " + path + ": " + error.message();
            return outcome;
        }
        path += ThumbnailFileName(request.kind, bytes);
    } else if (std::filesystem::is_directory(path, error)) {
        // A path that does not exist is no directory, so it falls through to the next test and is
        // taken as the name of the file to write.
        path = (std::filesystem::path(path) / ThumbnailFileName(request.kind, bytes)).string();
    } else if (const std::string_view promised = FormatOfName(path);
               !promised.empty() && format != ImageFormat::kUnknown && promised != FormatText(format)) {
        outcome.warning = path + ": the thumbnail is a " + FormatText(format) + " image, but the name says " +
                          std::string(promised);
    }
    outcome.path = path;
    if (target.refuse) {
        // Asked only now because the path may have gained a file name or an extension above, and
        // the caller must judge the path that would really be written.
        if (std::string why = target.refuse(path); !why.empty()) {
            outcome.warning.clear();
            outcome.code = VKB_E_FAILED;
            outcome.error = source + ": no thumbnail written: " + why;
            return outcome;
        }
    }
    outcome.error = WriteFile(path, bytes);
    // WriteFile returns an empty text on success, and that alone decides whether the thumbnail
    // counts as written.
    outcome.written = outcome.error.empty();
    if (!outcome.written) {
        outcome.error = source + ": " + outcome.error;
        outcome.code = VKB_E_FAILED;
    }
    return outcome;
}

bool WriteThumbnail(const std::string& source, const std::string& target) {
    const ThumbnailOutcome outcome = SaveThumbnail(source, {target, false});
    // Printed before the result is checked, so a name that does not fit the bytes is mentioned
    // even when the write then fails.
    if (!outcome.warning.empty()) std::fprintf(stderr, "korbu: warning: %s\n", outcome.warning.c_str());
    if (!outcome.written) {
        std::fprintf(stderr, "korbu: %s\n", outcome.error.c_str());
        return false;
    }
    std::printf("%s: thumbnail written to %s (%zu bytes, %s)\n", source.c_str(), outcome.path.c_str(),
                outcome.size, outcome.format.c_str());
    return true;
}

}  // namespace korbu

#include "outputs/thumbnail_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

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

ThumbnailOutcome Fail(const std::string& source, const std::string& what, int32_t code) {
    ThumbnailOutcome outcome;
    outcome.code = code;
    outcome.error = source + ": " + what + " (error " + std::to_string(code) + ")";
    return outcome;
}

// Empty when written, else why not. Staged: a write that fails half-way
// (a full disk, a size limit) leaves a file of that name as it was, and a
// symbolic link in the target's place is replaced, not written through.
std::string WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int error = vkbclient::WriteFileStaged(path, bytes);
    return error == 0 ? std::string() : "cannot write " + path + ": " + std::strerror(error);
}

const char* FormatText(ImageFormat format) {
    return format == ImageFormat::kTiff   ? "TIFF"
           : format == ImageFormat::kJpeg ? "JPEG"
                                          : "compressed stream";
}

// The format a file name's extension promises, in any case; unknown for
// names that promise neither JPEG nor TIFF.
ImageFormat FormatOfName(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return ImageFormat::kUnknown;
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif") return ImageFormat::kJpeg;
    if (ext == ".tif" || ext == ".tiff") return ImageFormat::kTiff;
    return ImageFormat::kUnknown;
}

}  // namespace

ThumbnailOutcome SaveThumbnail(const std::string& source, const ThumbnailTarget& target,
                               LibraryContext context) {
    ThumbnailRequest request{0, 0, nullptr};
    int32_t r = context.Begin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, ResultMessage(r), r);

    std::vector<uint8_t> bytes(static_cast<size_t>(request.size));
    request.buffer = bytes.data();
    r = context.Begin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, "its thumbnail cannot be copied", r);
    if (request.size != static_cast<int32_t>(bytes.size()))
        return Fail(source, "its thumbnail changed size while being copied", -1);

    ThumbnailOutcome outcome;
    outcome.kind = request.kind;
    outcome.size = bytes.size();
    const ImageFormat format = vkbclient::FormatOfImage(bytes);
    outcome.format = FormatText(format);
    std::string path = target.target;
    std::error_code error;
    if (target.appendExtension) {
        path += vkbclient::ThumbnailExtension(request.kind, bytes);
    } else if (path.ends_with('/')) {
        if (std::filesystem::create_directories(path, error); error) {
            outcome.code = VKB_E_FAILED;
            outcome.error = source + ": cannot make the folder " + path + ": " + error.message();
            return outcome;
        }
        path += ThumbnailFileName(request.kind, bytes);
    } else if (std::filesystem::is_directory(path, error)) {
        path = (std::filesystem::path(path) / ThumbnailFileName(request.kind, bytes)).string();
    } else if (const ImageFormat promised = FormatOfName(path);
               promised != ImageFormat::kUnknown && format != ImageFormat::kUnknown && promised != format) {
        outcome.warning = path + ": the thumbnail is a " + FormatText(format) + " image, but the name says " +
                          FormatText(promised);
    }
    outcome.path = path;
    outcome.error = WriteFile(path, bytes);
    outcome.written = outcome.error.empty();
    if (!outcome.written) {
        outcome.error = source + ": " + outcome.error;
        outcome.code = VKB_E_FAILED;
    }
    return outcome;
}

bool WriteThumbnail(const std::string& source, const std::string& target) {
    const ThumbnailOutcome outcome = SaveThumbnail(source, {target, false});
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

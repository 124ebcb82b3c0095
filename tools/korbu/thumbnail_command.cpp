/*
 * Copies the thumbnail of the file the library has open into a file of its own. SaveThumbnail asks
 * the library twice through one request, first for the size and then for the bytes, settles the
 * target path from the kind reported, and returns the result without printing. WriteThumbnail
 * turns that result into a console line and a bool.
 */
#include "thumbnail_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/staged_file.h"
#include "result_message.h"
#include "vkbcore.h"

namespace korbu {

std::string ThumbnailFileName(uint32_t kind) { return std::string("Thumbnail") + ThumbnailExtension(kind); }

const char* ThumbnailExtension(uint32_t kind) { return kind == VKB_THUMBNAIL_JPEG ? ".jpg" : ".tif"; }

namespace {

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

const char* KindText(uint32_t kind) {
    return kind == VKB_THUMBNAIL_TIFF ? "TIFF" : kind == VKB_THUMBNAIL_JPEG ? "JPEG" : "compressed stream";
}

}  // namespace

ThumbnailOutcome SaveThumbnail(const std::string& source, const ThumbnailTarget& target) {
    // The null buffer makes this first call a query: it gives the size that the vector, and so the
    // second call, depends on.
    ThumbnailRequest request{0, 0, nullptr};
    int32_t r = vkbBegin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, ResultMessage(r), r);

    std::vector<uint8_t> bytes(static_cast<size_t>(request.size));
    request.buffer = bytes.data();
    r = vkbBegin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, "its thumbnail cannot be copied", r);
    // The vector still has the size of the first call, so a different size now means the bytes may
    // not be one whole thumbnail.
    if (request.size != static_cast<int32_t>(bytes.size()))
        return Fail(source, "its thumbnail changed size while being copied", -1);

    std::string path = target.target;
    // For a JPEG, target "a" becomes "a.jpg" with appendExtension, and an existing folder "out"
    // becomes "out/Thumbnail.jpg". With the error_code overload a path that cannot be examined
    // does not throw; it counts as a file name, and the write reports any failure.
    if (target.appendExtension) {
        path += ThumbnailExtension(request.kind);
    } else if (std::error_code error; std::filesystem::is_directory(path, error)) {
        path = (std::filesystem::path(path) / ThumbnailFileName(request.kind)).string();
    }
    ThumbnailOutcome outcome;
    outcome.kind = request.kind;
    outcome.path = path;
    outcome.size = bytes.size();
    outcome.error = WriteFile(path, bytes);
    outcome.written = outcome.error.empty();
    // Path, size and kind are already filled in at this point, so callers must test written, not
    // whether path is empty.
    if (!outcome.written) outcome.error = source + ": " + outcome.error;
    if (!outcome.written) outcome.code = VKB_E_FAILED;
    return outcome;
}

bool WriteThumbnail(const std::string& source, const std::string& target) {
    const ThumbnailOutcome outcome = SaveThumbnail(source, {target, false});
    if (!outcome.written) {
        std::fprintf(stderr, "korbu: %s\n", outcome.error.c_str());
        return false;
    }
    std::printf("%s: thumbnail written to %s (%zu bytes, %s)\n", source.c_str(), outcome.path.c_str(), outcome.size,
                KindText(outcome.kind));
    return true;
}

}  // namespace korbu

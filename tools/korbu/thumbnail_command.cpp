#include "thumbnail_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "result_message.h"
#include "vkbcore.h"

namespace korbu {

std::string ThumbnailFileName(uint32_t kind) {
    return kind == VKB_THUMBNAIL_JPEG ? "Thumbnail.jpg" : "Thumbnail.tif";
}

namespace {

bool Fail(const std::string& source, const char* what, int32_t code) {
    std::fprintf(stderr, "korbu: %s: %s (error %d)\n", source.c_str(), what, code);
    return false;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "korbu: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        error = errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error != 0) {
        std::fprintf(stderr, "korbu: cannot write %s: %s\n", path.c_str(), std::strerror(error));
        std::remove(path.c_str());  // leave no cut thumbnail behind
        return false;
    }
    return true;
}

}  // namespace

bool WriteThumbnail(const std::string& source, const std::string& target) {
    ThumbnailRequest request{0, 0, nullptr};
    int32_t r = vkbBegin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, ResultMessage(r).c_str(), r);

    std::vector<uint8_t> bytes(static_cast<size_t>(request.size));
    request.buffer = bytes.data();
    r = vkbBegin(VKB_CMD_GET_THUMBNAIL, &request);
    if (r < 0) return Fail(source, "its thumbnail cannot be copied", r);
    if (request.size != static_cast<int32_t>(bytes.size()))
        return Fail(source, "its thumbnail changed size while being copied", -1);

    std::error_code error;
    std::string path = target;
    if (std::filesystem::is_directory(target, error))
        path = (std::filesystem::path(target) / ThumbnailFileName(request.kind)).string();
    if (!WriteFile(path, bytes)) return false;
    std::printf("%s: thumbnail written to %s (%zu bytes, %s)\n", source.c_str(), path.c_str(),
                bytes.size(),
                request.kind == VKB_THUMBNAIL_TIFF   ? "TIFF"
                : request.kind == VKB_THUMBNAIL_JPEG ? "JPEG"
                                                     : "compressed stream");
    return true;
}

}  // namespace korbu

/*
 * Stages the open file's thumbnail as a temporary file for an HTML report and works out the width
 * and height the page gives for it. Fetch copies the bytes from the library, lets the format found
 * in them decide the name, converts a TIFF to PNG where it can, and writes the result to the
 * temporary folder. The name and size are set only once the file is completely written, so a
 * non-empty name means there is a file to copy. When a rebuilt TIFF has to stay a TIFF, its size
 * is read from the thumbnail directory's entries, which restarts the library's enumeration.
 */
#include "outputs/report_thumbnail.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "cli/interrupt_cleanup.h"
#include "common/thumbnail_name.h"
#include "outputs/tiff_to_png.h"
#include "vkbcore.h"

namespace korbu {

namespace {

constexpr uint16_t kTagImageWidth = 0x0100;
constexpr uint16_t kTagImageLength = 0x0101;
constexpr uint16_t kTypeShort = 3, kTypeLong = 4, kTypeSLong = 9;

bool IsSizeTag(uint16_t tag) {
    return tag == kTagImageWidth || tag == kTagImageLength;
}

// The first value of a SHORT, LONG or SLONG entry; nothing for any other.
std::optional<int32_t> FirstInteger(const vkbclient::RawEntry& entry) {
    // The size doubles as the type check: 0 marks a type that is not accepted. A LONG whose data
    // holds only 2 bytes gives nothing, whatever its count says.
    const size_t size = entry.type == kTypeShort                                ? 2
                        : (entry.type == kTypeLong || entry.type == kTypeSLong) ? 4
                                                                                : 0;
    if (size == 0 || entry.count == 0 || entry.data.size() < size) return std::nullopt;
    return static_cast<int32_t>(vkbclient::LoadUnsigned(entry.order, entry.data.first(size)));
}

void Apply(const DirectoryEntry& entry, vkbclient::ImageSize& size) {
    // A later entry of the same tag overwrites an earlier one, even when its type is not accepted:
    // a width of 160 followed by a width entry of a text type ends as 0.
    if (entry.kind != VKB_KIND_THUMBNAIL || !IsSizeTag(entry.raw.tag)) return;
    (entry.raw.tag == kTagImageWidth ? size.width : size.height) = FirstInteger(entry.raw).value_or(0);
}

// ThumbnailDirectorySize of the open file's entries. Raw mode does not say an
// entry's directory and text mode does not give its value: one pass of each,
// matched by position.
vkbclient::ImageSize OpenFileThumbnailSize(LibraryContext context) {
    std::vector<int32_t> positions;
    std::vector<char> name(512), value(65536);
    // These limits repeat the sizes of the name and value buffers above, which each request below
    // points at, so the two must change together.
    EnumerationRequest textLimits{512, 65536, 0};
    const int32_t total = context.Begin(VKB_CMD_BEGIN_ENUMERATION, &textLimits);
    for (int32_t i = 0; i < total; ++i) {
        EntryRequest request{0, 0, 0, name.data(), value.data()};
        if (context.Begin(VKB_CMD_NEXT_ENTRY, &request) < 0) return {};
        if (request.kind == VKB_KIND_THUMBNAIL && IsSizeTag(request.tag)) positions.push_back(i);
    }
    if (positions.empty()) return {};

    EnumerationRequest rawLimits{0, 0, 65536};
    // Both passes must list the same number of entries, or the positions noted in text mode would
    // pick out other entries here.
    if (context.Begin(VKB_CMD_BEGIN_ENUMERATION, &rawLimits) != total) return {};
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 65536);
    vkbclient::ImageSize size;
    size_t next = 0;
    // Records before a wanted one are fetched only to move the enumeration along. With positions
    // {3, 4}, five records are read and the loop ends without going through the rest.
    for (int32_t i = 0; next < positions.size(); ++i) {
        if (context.Begin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data()) < 0) return {};
        if (i != positions[next]) continue;
        ++next;
        RawEntryRequest head;
        std::memcpy(&head, record.data(), sizeof head);
        Apply({VKB_KIND_THUMBNAIL,
               vkbclient::HostRawEntry(head, {record.data() + VKB_RAW_VALUE_OFFSET, 65536})},
              size);
    }
    return size;
}

}  // namespace

vkbclient::ImageSize ThumbnailDirectorySize(std::span<const DirectoryEntry> entries) {
    vkbclient::ImageSize size;
    for (const DirectoryEntry& entry : entries) Apply(entry, size);
    return size;
}

ReportThumbnail::~ReportThumbnail() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

std::string ReportThumbnail::Fetch(LibraryContext context) {
    // With no buffer the first call only learns the size and kind. A failure or an empty thumbnail
    // here returns no message: the page simply goes without one.
    ThumbnailRequest request{0, 0, nullptr};
    if (context.Begin(VKB_CMD_GET_THUMBNAIL, &request) != 0 || request.size <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(request.size));
    request.buffer = bytes.data();
    if (const int32_t r = context.Begin(VKB_CMD_GET_THUMBNAIL, &request); r != 0)
        return "the thumbnail cannot be copied (error " + std::to_string(r) + ")";

    std::string name;
    vkbclient::ImageSize size;
    switch (vkbclient::FormatOfImage(bytes)) {
        case vkbclient::ImageFormat::kJpeg:
            name = "thumbnail.jpg";
            size = vkbclient::JpegFrameSize(bytes).value_or(vkbclient::ImageSize{});
            break;
        case vkbclient::ImageFormat::kTiff: {
            std::string why;
            if (std::optional<PngImage> png = TiffToPng(bytes, why)) {
                name = "thumbnail.png";
                size = png->size;
                bytes = std::move(png->bytes);
                break;
            }
            note_ = "its TIFF thumbnail cannot be converted to PNG (" + why + "); the page links it as TIFF";
            name = "thumbnail.tif";
            // A rebuilt TIFF holds the thumbnail directory's entries: its
            // size is theirs.
            if (request.kind == VKB_THUMBNAIL_TIFF) size = OpenFileThumbnailSize(context);
            break;
        }
        case vkbclient::ImageFormat::kUnknown:
            // A stream of another compression: copied, not measured.
            name = std::string("thumbnail") + vkbclient::ThumbnailExtension(request.kind, bytes);
            break;
    }

    // The library copies the page's thumbnail from a file.
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    // Named by the process, so that an interrupt finds it (cli/interrupt_cleanup).
    std::string path = TemporaryPrefix(folder, "thumbnail") + "XXXXXX";
    // mkstemp replaces the six X's in place, so the path names a real file only after this call.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return "the thumbnail cannot be staged in " + folder + ": " + std::strerror(errno);
    // Set before the first byte is written, so that the destructor also removes a file whose
    // writing failed.
    path_ = path;
    std::span<const uint8_t> rest(bytes);
    int error = 0;
    while (!rest.empty() && error == 0) {
        // A write may take only part of the bytes: if 4096 of 5000 are taken, the span keeps the
        // other 904. An interrupted call is repeated, and a return of 0 counts as EIO so that the
        // loop ends.
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n > 0)
            rest = rest.subspan(static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    // Closing can report a write error that came late, but it does not replace an earlier one.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        note_.clear();
        return "the thumbnail cannot be staged in " + path + ": " + std::strerror(error);
    }
    name_ = std::move(name);
    size_ = size;
    return {};
}

}  // namespace korbu

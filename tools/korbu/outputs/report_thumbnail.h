#pragma once

// The thumbnail an HTML report shows: the library copies it next to the page
// from a file, and the page gives its width and height.

#include <cstdint>
#include <span>
#include <string>

#include "common/jpeg_frame.h"
#include "common/raw_value_text.h"
#include "file/library_context.h"

namespace korbu {

// The open file's thumbnail as a page shows it, written to a temporary
// file for the library to copy beside the page; the file is removed when
// this goes. A JPEG is copied as it is; a TIFF, which browsers do not show,
// as a PNG image (or as it is, with a note, when it cannot be converted).
class ReportThumbnail {
public:
    ReportThumbnail() = default;
    ReportThumbnail(const ReportThumbnail&) = delete;
    ReportThumbnail& operator=(const ReportThumbnail&) = delete;
    ~ReportThumbnail();

    // Fetches the thumbnail of the file `context` opened last and stages it. Without
    // one the page goes without, and so it does when the thumbnail cannot
    // be staged: then the message says why (name() stays empty either way).
    std::string Fetch(LibraryContext context = {});

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }  // thumbnail.jpg, thumbnail.png, thumbnail.tif
    vkbclient::ImageSize size() const { return size_; }
    // Why a TIFF thumbnail is linked as TIFF; empty when it is not.
    const std::string& note() const { return note_; }

private:
    std::string path_;
    std::string name_;
    vkbclient::ImageSize size_;
    std::string note_;
};

// One entry of the open file: its directory, from text mode, and its raw
// value.
struct DirectoryEntry {
    uint32_t kind = 0;
    vkbclient::RawEntry raw;
};

// The size of a rebuilt TIFF thumbnail, as the thumbnail directory (kind 1)
// says it: its ImageWidth (0x0100) and ImageLength (0x0101), the last entry
// of each, its first value when it is a SHORT, LONG or SLONG with at least
// one. 0 for a dimension that no such entry gives.
vkbclient::ImageSize ThumbnailDirectorySize(std::span<const DirectoryEntry> entries);

}  // namespace korbu

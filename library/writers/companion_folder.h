#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vkb {

// The folder that holds a page's thumbnail copy: the page's file name up to
// its last '.' (nothing when it has none), then ".files". photo.ooo.1.htm
// gives photo.ooo.1.files.
std::string CompanionName(std::string_view fileName);

// Whether a caller's thumbnail name names one file inside the companion
// folder: not empty, no '/', not ".", and no ".." anywhere (a name never
// needs it, and it is how a name climbs out of the folder).
bool IsPlainFileName(std::string_view name);

// A thumbnail copied next to a page, and what its placing made.
struct PlacedThumbnail {
    std::string relativePath;  // the copy's path as seen from the page: <companion>/<name>, as on disk
    std::string copyPath;      // the copy's path on disk
    std::string madeFolder;    // the companion folder, when this placing made it; else empty
};

// Creates `folder`/<companion name> (an existing one is used as it is) and
// copies `source` into it as `name`, replacing a file of that name. Nothing
// on any failure; a name that is not plain, and a source that is not a
// regular file (a FIFO, a device, a folder), are refused before anything is
// made, and a companion folder made for a copy that then failed is removed
// again.
std::optional<PlacedThumbnail> PlaceThumbnail(std::string_view folder, std::string_view fileName,
                                              std::string_view source, std::string_view name);

// Takes back a placing whose page could not be written: the copy and the
// companion folder, when the placing made the folder. A folder that has
// gained other files meanwhile stays, and so does a copy in a folder that
// was there before (an earlier page may show it).
void TakeBack(const PlacedThumbnail& placed);

}  // namespace vkb

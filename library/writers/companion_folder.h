#pragma once

#include <string>
#include <string_view>

namespace vkb {

// The folder that holds a page's thumbnail copy: the page's file name up to
// its last '.' (nothing when it has none), then ".files". photo.ooo.1.htm
// gives photo.ooo.1.files.
std::string CompanionName(std::string_view fileName);

// Creates `folder`/<companion name> (an existing one is used as it is) and
// copies `source` into it as `name`, replacing a file of that name. Returns
// the path of the copy relative to the page, or false on any failure (the
// folder may then exist).
bool PlaceThumbnail(std::string_view folder, std::string_view fileName, std::string_view source,
                    std::string_view name, std::string& relativePath);

}  // namespace vkb

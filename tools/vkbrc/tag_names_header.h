#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vkbrc {

// A header with the tag names of one string source (langres/enu/tags.str),
// sorted by tag: the one table from which korbu takes the stable English
// keys of its JSON and its tag selection, whatever language it lists in.
// `source` is the file's name as the comment shows it.
std::string TagNamesHeader(const std::map<uint16_t, std::string>& names, const std::string& source);

}  // namespace vkbrc

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vkbrc {

// The tag names of one string source, for the header below.
struct TagNamesTable {
    std::string name;    // the table is kEnglish<name>Names: letters and digits
    std::string source;  // the source's name as the comment shows it
    std::map<uint16_t, std::string> names;
};

// A header with the tag names of the English string sources
// (langres/enu/tags.str, rw2_tags.str), one table per source, each sorted
// by id: the tables from which the record and korbu take the stable English
// keys, whatever language the names are listed in. Throws CompileError for
// a table name that is not letters and digits.
std::string TagNamesHeader(const std::vector<TagNamesTable>& tables);

}  // namespace vkbrc

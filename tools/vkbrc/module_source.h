#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "module_content.h"

namespace vkbrc {

// The sources of one language folder:
//
//   module.txt      the version numbers, two lines:
//                     file-version 4.1600.14032.1033
//                     product-version 4.1600.14032.1033
//   *.str           strings, one per line: the id (decimal, or hexadecimal
//                   with 0x), one TAB, the text (UTF-8). Escapes: \\ \n \t
//                   and \s for a blank; a blank or tab at the end of a line
//                   must be written \s or \t, so that no editor can drop it.
//                   Lines that are empty or start with '#' are skipped.
//   form_<id>.html  a page template (form_source.h), id in decimal.
//
// Files are read in name order; an id given twice is an error wherever the
// two lines stand. Throws CompileError naming file and line.
ModuleContent ReadModuleFolder(const std::filesystem::path& folder);

// The pieces, for tests and for the folder reader.
void ParseVersionSource(std::string_view source, const std::string& fileName, ModuleContent& content);
void ParseStringSource(std::string_view source, const std::string& fileName, ModuleContent& content);

}  // namespace vkbrc

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vkb {

// Where a file given by bare name (no '/') is looked for, in order: the
// folder that holds this library, the folder of the running program, then
// the installed data folders. Never the current folder: a module planted in
// a photo folder would take over every name, value text and page template.
// A name with '/' is a path and stands for itself alone.
std::vector<std::string> SearchCandidates(const std::string& name);

// The installed data folders for a library in `libraryFolder`, as they
// exist: <libraryFolder>/../share/vkbcore, <libraryFolder>/../../share/vkbcore
// (a multiarch layout, usr/lib/x86_64-linux-gnu), then the folder the build
// was configured for, whether it exists or not.
std::vector<std::string> DataFolders(const std::string& libraryFolder);

// The first candidate that exists as a regular file, or nothing (also for an
// empty name).
std::optional<std::string> FindModuleFile(const std::string& name);

}  // namespace vkb

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vkb {

// Where a file given by bare name (no '/') is looked for, in order: the
// folder that holds this library, the folder of the running program, the
// current folder, then the installed data folder. A name with '/' is a path
// and stands for itself alone.
std::vector<std::string> SearchCandidates(const std::string& name);

// The first candidate that exists as a regular file, or nothing (also for an
// empty name).
std::optional<std::string> FindModuleFile(const std::string& name);

}  // namespace vkb

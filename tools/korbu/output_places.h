#pragma once

// Where a batch writes the files of each photograph below an output folder:
// at the photograph's place below its folder argument, and never twice to
// the same name in one run.

#include <string>
#include <unordered_map>

#include "batch_walk.h"

namespace korbu {

class OutputPlaces {
public:
    explicit OutputPlaces(std::string root) : root_(std::move(root)) {}

    // The folder that receives the outputs of `file` (made when missing),
    // claiming `name` in it for this file. Empty and `error` when the
    // folder cannot be made or another file of this run claimed the name.
    std::string Claim(const FoundFile& file, const std::string& name, std::string& error);

private:
    std::string root_;
    std::unordered_map<std::string, std::string> claimed_;  // output path -> source
    std::string made_;                                      // the folder made last
};

}  // namespace korbu

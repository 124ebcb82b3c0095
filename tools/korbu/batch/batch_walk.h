#pragma once

// The files of one run: the arguments as given, and with -r the photos
// inside folder arguments (by the ends of their names), found in name order.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/folder_listing.h"

namespace korbu {

struct FoundFile {
    std::string path;      // to open: the argument, or argument/relative
    std::string relative;  // its place in the outputs: below the folder
                           // argument, or the file name of a named file
};

struct WalkVisitor {
    std::function<void(const FoundFile&)> file;
    // A file inside a folder that is not read (its name is not a JPEG or
    // TIFF one, or it is not a regular file).
    std::function<void(const std::string& path)> skipped;
    // A folder argument without -r, or a folder that cannot be read.
    std::function<void(const std::string& path, const std::string& message)> problem;
    // Where the folders' listings are read ahead of the walk, if anywhere.
    FolderListingsAhead* ahead = nullptr;
};

// Names ending in .jpg, .jpeg, .jpe, .jfif, .tif or .tiff, in any case.
bool HasPhotoExtension(std::string_view name);

// True when the run is a batch: more than one argument, or a folder.
bool IsBatch(const std::vector<std::string>& arguments);

// Visits every file of the arguments in order. A named file is visited
// whatever it is (opening it tells); a folder is walked only when
// `recursive`, in name order, subfolders where their names fall, symbolic
// links to folders not followed.
void WalkArguments(const std::vector<std::string>& arguments, bool recursive, const WalkVisitor& visitor);

}  // namespace korbu

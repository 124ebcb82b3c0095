/*
 * Gives each output file its folder below the root and records the claimed names for the whole
 * run. The claim comes first, so a refused name makes no folder.
 */
#include "output_places.h"

#include <filesystem>
#include <system_error>

namespace korbu {

std::string OutputPlaces::Claim(const FoundFile& file, const std::string& name, std::string& error) {
    const size_t slash = file.relative.rfind('/');
    const std::string folder =
        slash == std::string::npos ? root_ : root_ + "/" + file.relative.substr(0, slash);
    const std::string output = folder + "/" + name;
    // try_emplace leaves an earlier entry as it is, so `it` still names the file that claimed
    // first.
    const auto [it, fresh] = claimed_.try_emplace(output, file.path);
    if (!fresh) {
        error = output + " was already written in this run, from " + it->second;
        return {};
    }
    if (folder == made_) return folder;  // files of one folder come one after the other
    std::error_code e;
    std::filesystem::create_directories(folder, e);
    if (e) {
        error = "cannot make the folder " + folder + ": " + e.message();
        return {};
    }
    made_ = folder;
    return folder;
}

}  // namespace korbu

/*
 * Answers a version query in steps that can each end it with -1: the name becomes UTF-8, the
 * module search turns it into a file, and that file's version is read.
 */
#include "interface/file_box.h"

#include "platform/module_search.h"
#include "platform/text_encoding.h"
#include "platform/version_info.h"

namespace vkb {

int32_t CFileBoxA::GetFileVersion(const char16_t* path, int32_t* major, int32_t* minor, int32_t* build,
                                  int32_t* revision) const {
    if (path == nullptr) return -1;
    const auto found = FindModuleFile(Utf16ToUtf8(path));
    if (!found) return -1;
    const auto version = ReadFileVersion(*found);
    if (!version) return -1;
    // The order must match that of the numbers in `version`, since both are walked by the same
    // index.
    int32_t* outputs[4] = {major, minor, build, revision};
    // Each number is zero-extended from 16 bits: 61010 stays positive.
    for (size_t i = 0; i < 4; ++i)
        if (outputs[i] != nullptr) *outputs[i] = static_cast<int32_t>((*version)[i]);
    return 0;
}

}  // namespace vkb

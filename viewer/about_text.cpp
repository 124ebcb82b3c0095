/*
 * Asks the library for the version of each listed file and joins the answers into one
 * tab-separated text.
 */
#include "about_text.h"

#include <cstdio>

#include "common/utf_text.h"

namespace {

constexpr size_t kTextLimit = 255;

}  // namespace

std::string AboutText(LibraryLink& link) {
    std::string text;
    for (const char* file : VersionFiles) {
        // Declared inside the loop, so that a failed query cannot show the numbers of the file
        // before.
        int32_t major = 0, minor = 0, build = 0, revision = 0;
        const std::u16string name = vkbclient::Utf8ToUtf16(file);
        // A file the library cannot query keeps the numbers 0.
        link.GetFileVersion(name.c_str(), &major, &minor, &build, &revision);
        char line[64];
        std::snprintf(line, sizeof line, "%s\tVersion %d.%d.%d.%d\n", file, major, minor, build, revision);
        text += line;
    }
    if (text.size() > kTextLimit) text.resize(kTextLimit);
    return text;
}

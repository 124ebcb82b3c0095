/*
 * Makes the inputs of the report writer tests and looks at what the writers left on disk. Template
 * images come either from marked segment texts packed by BuildTemplate or from a form source that
 * ReadFormSource compiles, and both end as one run of bytes with a size for each slot. The file
 * helpers report a missing file as a value, while MakeTempFolder throws, since a test cannot go on
 * without its folder.
 */
#include "writer_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "compile_error.h"
#include "form_source.h"

namespace vkbtest {

TemplateImage BuildTemplate(const Segments& segments, int padding) {
    TemplateImage image;
    // An absent slot adds no bytes and keeps size 0, so a slot starts at the sum of the sizes
    // before it. The size counts the zero byte and the padding: "ab" with padding 2 takes 2 + 1 +
    // 2 = 5 bytes.
    for (int k = 0; k < vkb::kTemplateSlots; ++k) {
        if (!segments[k]) continue;
        const std::string& text = *segments[k];
        image.bytes.insert(image.bytes.end(), text.begin(), text.end());
        image.bytes.insert(image.bytes.end(), static_cast<size_t>(1 + padding), '\0');
        image.sizes[k] = static_cast<int32_t>(text.size() + 1 + padding);
    }
    return image;
}

namespace {

// The 25 bracketed placeholders follow the named ones, which gives 4 + 25 = 29 for the office page
// and 2 + 25 = 27 for the HTML page.
std::string PageText(int placeholders) {
    std::string page = placeholders == vkb::kOfficePagePlaceholders
                           ? "title=%s props=%s doc=%s custom=%s parts="
                           : "title=%s props=%s parts=";
    for (int i = 0; i < 25; ++i) page += "[%s]";
    return page;
}

}  // namespace

Segments HtmlSegments() {
    Segments s;
    s[0] = "R[%s|%04x|%s|%s]";
    s[1] = "H[%s|%s]";
    s[2] = "T[%d|%s|%s|%d]";
    s[3] = "C[%s|%s|%s|%s]";
    s[4] = "U[%s]";
    s[5] = "L[%s]";
    s[6] = "F[%s]";
    s[7] = "P[%s=%s]";
    s[10] = PageText(vkb::kHtmlPagePlaceholders);
    return s;
}

Segments OfficeSegments() {
    Segments s = HtmlSegments();
    s[8] = "D[%s=%s/%s]";
    s[9] = "X[%s:%s=%s/%s]";
    // Replaces the HTML page text taken over above, which has two placeholders fewer.
    s[10] = PageText(vkb::kOfficePagePlaceholders);
    return s;
}

std::string MakeTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/vkbwriters-XXXXXX";
    // mkdtemp writes the name it chose over the X's in place, so pattern is the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, and tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FormSourcePath(const std::string& language, int id) {
    return std::string(VKB_LANGRES_DIR) + "/" + language + "/form_" + std::to_string(id) + ".html";
}

FormSource ReadFormSource(const std::string& path) {
    FormSource source;
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        source.error = "cannot read " + path;
        return source;
    }
    try {
        const vkbrc::CompiledForm form = vkbrc::CompileFormSource(*text, path);
        source.image.bytes.assign(form.block.begin(), form.block.end());
        for (int k = 0; k < vkb::kTemplateSlots; ++k)
            source.image.sizes[k] = static_cast<int32_t>(form.slotSizes[k]);
    } catch (const vkbrc::CompileError& e) {
        // A source that does not compile is reported as text, so the calling test can show the
        // message and fail by itself.
        source.error = e.what();
    }
    return source;
}

vkb::Entry MakeEntry(uint32_t kind, uint16_t tag, std::string_view name, std::string_view value) {
    static vkb::ByteArena texts;
    vkb::Entry entry;
    entry.kind = kind;
    entry.tag = tag;
    entry.name = texts.StoreText(name);
    entry.value = texts.StoreText(value);
    return entry;
}

}  // namespace vkbtest

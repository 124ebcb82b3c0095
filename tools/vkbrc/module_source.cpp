/*
 * Reads a language folder into a ModuleContent: versions from module.txt, strings from the .str
 * files and templates from the form files. ReadModuleFolder sorts the files and hands each to the
 * parser its name calls for. All parsers add to the same content object, so a string id must be
 * unique across the whole folder, not just within its file. The first fault throws a CompileError,
 * and no partly filled content is returned.
 */
#include "module_source.h"
#include "source_lines.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include <utf8.h>

#include "compile_error.h"
#include "form_source.h"

namespace vkbrc {

namespace fs = std::filesystem;

namespace {

// Takes decimal or 0x-prefixed hexadecimal, so "271" and "0x10F" are the same id. The prefix is
// removed by hand because from_chars does not accept it; "0x" alone leaves an empty text and is
// refused. A leading zero does not mean octal: "010" is 10.
std::optional<uint16_t> ParseId(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// A single pass that consumes each escape whole, so an escaped backslash followed by "n" gives a
// backslash and the letter, not a line break.
std::string Unescape(std::string_view text, const std::string& where) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 == text.size()) throw CompileError(where + ": a line ends in a lone backslash");
        switch (text[++i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 's':
                out.push_back(' ');
                break;
            default:
                throw CompileError(where + ": unknown escape \\" + std::string(1, text[i]) +
                                   " (known: \\\\ \\n \\t \\s)");
        }
    }
    return out;
}

// `line` counts from 1, so callers pass their index plus one.
std::string Where(const std::string& fileName, size_t line) {
    return fileName + ":" + std::to_string(line);
}

std::array<uint16_t, 4> ParseVersion(std::string_view text, const std::string& where) {
    std::array<uint16_t, 4> version{};
    for (size_t i = 0; i < 4; ++i) {
        // The first three parts end at a dot and the fourth takes all that is left. "1.2.3" fails
        // at the third part for want of a dot, and "1.2.3.4.5" fails at the fourth, where "4.5" is
        // not a number.
        const size_t dot = i < 3 ? text.find('.') : text.size();
        uint32_t value = 0;
        const std::string_view part = text.substr(0, dot);
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (dot == std::string_view::npos || part.empty() || ec != std::errc() ||
            end != part.data() + part.size() || value > 0xFFFF)
            throw CompileError(where + ": a version is four numbers 0 to 65535 joined by dots");
        version[i] = static_cast<uint16_t>(value);
        // After the last part `dot + 1` is one more than the length, and remove_prefix must not go
        // past the end.
        text.remove_prefix(std::min(text.size(), dot + 1));
    }
    return version;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CompileError(path.string() + ": cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    // Tests the input stream, not `content`: copying an empty file sets the fail bit of `content`,
    // yet an empty file is a valid result here.
    if (in.bad()) throw CompileError(path.string() + ": cannot be read");
    return content.str();
}

}  // namespace

void ParseVersionSource(std::string_view source, const std::string& fileName, ModuleContent& content) {
    bool haveFile = false, haveProduct = false;
    const auto lines = SplitLines(source);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        const std::string where = Where(fileName, i + 1);
        const auto blank = line.find(' ');
        const std::string_view key = line.substr(0, blank);
        const std::string_view value =
            blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
        // A repeated key fails its `have` test and falls through to the error below, as an unknown
        // key does. A key without a value passes an empty text to ParseVersion, which refuses it.
        if (key == "file-version" && !haveFile) {
            content.fileVersion = ParseVersion(value, where);
            haveFile = true;
        } else if (key == "product-version" && !haveProduct) {
            content.productVersion = ParseVersion(value, where);
            haveProduct = true;
        } else {
            throw CompileError(where +
                               ": expected \"file-version N.N.N.N\" or "
                               "\"product-version N.N.N.N\", once each");
        }
    }
    if (!haveFile || !haveProduct)
        throw CompileError(fileName + ": needs both file-version and product-version");
}

void ParseStringSource(std::string_view source, const std::string& fileName, ModuleContent& content) {
    const auto lines = SplitLines(source);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        const std::string where = Where(fileName, i + 1);
        // Only the first TAB separates, so the text may contain further ones.
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos)
            throw CompileError(where + ": a string line is an id, a TAB and the text");
        const auto id = ParseId(line.substr(0, tab));
        if (!id) throw CompileError(where + ": the id is not a number from 0 to 65535");
        const std::string_view raw = line.substr(tab + 1);
        // Checked before unescaping, while a written "\s" still ends in the letter s; afterwards
        // it would look the same as a stray blank. An empty text is allowed.
        if (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r'))
            throw CompileError(where +
                               ": the text ends in white space; write a final blank "
                               "as \\s, a tab as \\t");
        std::string text = Unescape(raw, where);
        if (!utf8::is_valid(text.begin(), text.end()))
            throw CompileError(where + ": the text is not valid UTF-8");
        // emplace leaves an existing entry alone and reports it, so a second text for an id is an
        // error rather than a silent replacement. "16" and "0x10" collide, also when they stand in
        // different files.
        if (!content.strings.emplace(*id, std::move(text)).second)
            throw CompileError(where + ": string " + std::to_string(*id) + " is given twice");
    }
}

ModuleContent ReadModuleFolder(const fs::path& folder) {
    std::error_code ec;
    // The overload with an error code does not throw, so a missing folder gets the same message as
    // a path that is no folder.
    if (!fs::is_directory(folder, ec)) throw CompileError(folder.string() + ": is not a folder");
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.is_regular_file()) files.push_back(item.path());
    }
    // Directory iteration has no fixed order. Sorting makes the same fault be reported first on
    // every machine.
    std::sort(files.begin(), files.end());

    ModuleContent content;
    bool haveVersion = false;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string shown = file.string();
        if (name == "module.txt") {
            ParseVersionSource(ReadFile(file), shown, content);
            haveVersion = true;
        } else if (file.extension() == ".str") {
            ParseStringSource(ReadFile(file), shown, content);
        } else if (name.starts_with("form_") && file.extension() == ".html") {
            // Cuts off "form_" and ".html", five characters each: "form_12.html" leaves "12", and
            // "form_.html" leaves an empty text, which ParseId refuses.
            const auto id = ParseId(name.substr(5, name.size() - 5 - 5));
            // "form_0.html" has 11 characters and passes; "form_07.html" and "form_0x10.html" are
            // longer and fail. Each id thus has a single possible file name, so the two emplace
            // calls below cannot meet an id already present.
            if (!id || (name[5] == '0' && name.size() > 11))
                throw CompileError(shown + ": a template's file is named form_<id>.html, id in decimal");
            CompiledForm form = CompileFormSource(ReadFile(file), shown);
            // Both maps get the same key, so every block has its slot sizes. Moving the block out
            // leaves `form.slotSizes` intact for the next line.
            content.forms.emplace(*id, std::move(form.block));
            content.formSlotSizes.emplace(*id, form.slotSizes);
        }
    }
    if (!haveVersion) throw CompileError((folder / "module.txt").string() + ": missing");
    return content;
}

}  // namespace vkbrc
